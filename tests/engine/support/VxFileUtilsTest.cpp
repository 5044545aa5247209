/*
 * Exercises how VxFileUtils turns a resource name into a path: suffix variants, search paths,
 * remembered hits and misses, refusal of names that lead out of the known folders, and the table
 * that renames files. A fixture test gets a temporary home holding a bundle folder and a download
 * folder; gameSettings then imitates start-up by setting device, suffixes, resolution order and
 * second search path, in that order. Tests write tiny files into either folder and compare the
 * answer with inBundle or inDownload. Lookups are remembered, so a file added after one shows up
 * once the matching forget, purge or settings change has run. The last test covers vxReadWholeFile
 * and needs no fixture.
 */
#include "engine/support/VxFileUtils.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/support/VxConfiguration.h"
#include "platform/foundation/FileLocations.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class VxFileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The shared locations outlive a single test, so they are reset before libraryDir() is asked
    // and the download folder belongs to this test's home.
    platform::FileLocations::shared().reset();
    bundle_ = home_.path() / "bundle";
    fs::create_directories(bundle_);
    download_ = platform::FileLocations::shared().libraryDir() / "Resources";
    utils_ = make<VxFileUtils>();
    // A failed ASSERT in SetUp keeps the test body from running, so no test works with an object
    // that did not initialise.
    ASSERT_TRUE(utils_->init());
    utils_->setBundle(bundle_);
  }

  // The device profile, the content scale and the file locations are process-wide. Without this,
  // the scale of 2 set by the retina test would add "hd" entries to the resolution order of
  // whichever test runs next.
  void TearDown() override {
    VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile());
    vxContentScaleFactor = 1.0f;
    platform::FileLocations::shared().reset();
  }

  // The start-up settings of the game: on a pad "-ipad"/"-ipadhd" and no
  // phone resources; on a phone the phone-retina suffix is empty. The
  // download folder is the second search path.
  void gameSettings(platform::DeviceProfile::Idiom idiom) {
    // The profile and the suffixes come before buildSearchResolutionsOrder, since the order is
    // worked out from the device: a pad gets "ipad", "default" and a phone gets "iphone",
    // "default".
    VxConfiguration::sharedConfiguration()->setDeviceProfile(platform::DeviceProfile(idiom, 1, false));
    utils_->setEnableFallbackSuffixes(false);
    if (idiom == platform::DeviceProfile::Idiom::Pad) {
      utils_->setiPadSuffix("-ipad");
      utils_->setiPadRetinaDisplaySuffix("-ipadhd");
    } else {
      utils_->setiPhoneRetinaDisplaySuffix("");
    }
    utils_->buildSearchResolutionsOrder();
    utils_->addSearchPath(download_.string());
  }

  // These two only join text and never touch the disk, so they also serve for files that do not
  // exist. Dots are kept too: "ui/../../outside.png" stays as written after the bundle path.
  std::string inBundle(const std::string& name) const { return (bundle_ / name).string(); }
  std::string inDownload(const std::string& name) const { return (download_ / name).string(); }

  // Declared first, so it is built before the other members and destroyed after them; the folders
  // still stand while utils_ is released.
  vxtest::ScopedHome home_;
  fs::path bundle_;
  fs::path download_;
  Ref<VxFileUtils> utils_;
};

// The suffix goes before the last extension, but before the last two when the final one is .gz or
// .vxz: "map.pvr.gz" gives "map-ipad.pvr.gz", while "only.gz" has no second extension and gives
// "only-ipad.gz". A name that already contains the suffix is left alone, and an empty suffix
// changes nothing.
TEST_F(VxFileUtilsTest, SuffixVariantIsFormedBeforeTheExtension) {
  struct Case {
    const char* name;
    const char* suffix;
    const char* variant;
  };
  const Case cases[] = {
      {"bg-hdr.png", "-hd", "bg-hdr.png"},  // the base name already holds "-hd"
      {"a.b.png", "-hd", "a.b-hd.png"},
      {"map.pvr.gz", "-ipad", "map-ipad.pvr.gz"},
      {"a.b.c.vxz", "-ipad", "a.b-ipad.c.vxz"},
      {"ui/bag.png", "-ipad", "ui/bag-ipad.png"},
      {"noext", "-ipad", "noext-ipad"},
      {"only.gz", "-ipad", "only-ipad.gz"},
      {"plain.png", "", "plain.png"},
  };
  // Each variant is looked up twice: by a relative name, which is found in the bundle, and by an
  // absolute name in the download folder, which is no search path here and so has to be used as
  // given. Files of earlier cases stay on disk, which is harmless because the names differ.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vxtest::writeFile(bundle_ / c.variant, "x");
    EXPECT_EQ(utils_->getPathForFilename(c.name, c.suffix), inBundle(c.variant));
    vxtest::writeFile(download_ / c.variant, "x");
    EXPECT_EQ(utils_->getPathForFilename(inDownload(c.name), c.suffix), inDownload(c.variant));
  }
  // With no such variant on disk the answer is empty, not the path that would have been tried.
  EXPECT_EQ(utils_->getPathForFilename("missing.png", "-ipad"), std::nullopt);
}

// The search paths form the outer loop and the resolutions the inner one, and the first file found
// wins. For "ui/bag.png" the tries are: bundle "-ipad", bundle plain, download "-ipad", download
// plain. Swapping the loops would let a downloaded pad variant beat the plain file in the bundle,
// which the first case rules out.
TEST_F(VxFileUtilsTest, PadSearchTriesEveryVariantInTheBundleBeforeTheDownloadFolder) {
  gameSettings(platform::DeviceProfile::Idiom::Pad);
  // The expected paths below hold for exactly this order, so a different one stops the test here.
  // The empty search path stands for the bundle.
  ASSERT_EQ(utils_->searchResolutionsOrder(), (std::vector<std::string>{"ipad", "default"}));
  ASSERT_EQ(utils_->searchPath(), (std::vector<std::string>{"", download_.string()}));

  struct Case {
    const char* label;
    std::vector<fs::path> files;
    fs::path expected;
    vxResolutionType type;
  };
  // A plain file is found through the "default" entry, which reports the phone type even on a pad.
  const Case cases[] = {
      {"plain in bundle beats pad variant downloaded",
       {bundle_ / "ui/bag.png", download_ / "ui/bag-ipad.png"}, bundle_ / "ui/bag.png", kVxResolutionPhone},
      {"pad variant in bundle beats everything",
       {bundle_ / "ui/bag.png", bundle_ / "ui/bag-ipad.png", download_ / "ui/bag.png",
        download_ / "ui/bag-ipad.png"},
       bundle_ / "ui/bag-ipad.png", kVxResolutionPad},
      {"downloaded pad variant beats downloaded plain", {download_ / "ui/bag.png", download_ / "ui/bag-ipad.png"},
       download_ / "ui/bag-ipad.png", kVxResolutionPad},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    for (const auto& file : c.files) vxtest::writeFile(file, "x");
    // All cases ask for the same name, so without the purge the path remembered from the previous
    // case would be answered.
    utils_->purgeCachedEntries();
    // Starts at a value that no case expects, so a lookup that leaves the type unset fails the
    // check.
    vxResolutionType type = -1;
    EXPECT_EQ(utils_->fullPathForFilename("ui/bag.png", &type), c.expected.string());
    EXPECT_EQ(type, c.type);
    fs::remove_all(bundle_ / "ui");
    fs::remove_all(download_ / "ui");
  }
}

// Follows one name through both kinds of memory: first as a miss, then as a hit that has become
// outdated. forgetMissingFiles clears the misses alone, while purgeCachedEntries clears the hits
// as well.
TEST_F(VxFileUtilsTest, MissesAreRememberedUntilForgottenAndHitsUntilPurged) {
  gameSettings(platform::DeviceProfile::Idiom::Pad);
  EXPECT_EQ(utils_->fullPathForFilename("ui/bag.png"), std::nullopt);
  // On a miss this call hands back the name it was given, where fullPathForFilename answers an
  // empty optional. Callers cannot take a non-empty string as proof that the file exists.
  EXPECT_EQ(utils_->fullPathFromRelativePath("ui/bag.png"), "ui/bag.png");
  EXPECT_EQ(utils_->fullPathForFilenameIgnoringResolutions("ui/bag.png"), std::nullopt);
  EXPECT_FALSE(utils_->checkHasTarget("ui/bag.png"));

  // Written after the failed lookups: every kind of lookup still answers
  // the remembered miss, without asking the disk again...
  vxtest::writeFile(download_ / "ui/bag.png", "x");
  EXPECT_EQ(utils_->fullPathForFilename("ui/bag.png"), std::nullopt);
  EXPECT_EQ(utils_->fullPathForFilenameIgnoringResolutions("ui/bag.png"), std::nullopt);
  EXPECT_FALSE(utils_->checkHasTarget("ui/bag.png"));
  // ...until the misses are forgotten, as when a download ends.
  utils_->forgetMissingFiles();
  EXPECT_EQ(utils_->fullPathForFilename("ui/bag.png"), inDownload("ui/bag.png"));
  EXPECT_EQ(utils_->fullPathForFilenameIgnoringResolutions("ui/bag.png"), inDownload("ui/bag.png"));
  EXPECT_TRUE(utils_->checkHasTarget("ui/bag.png"));

  // A better variant appearing later is not seen until the purge.
  vxtest::writeFile(bundle_ / "ui/bag-ipad.png", "x");
  // The name is remembered as a hit by now, so forgetting the misses does not touch it and the
  // downloaded path is still answered. The purge below is what lets the pad variant in the bundle
  // win.
  utils_->forgetMissingFiles();
  EXPECT_EQ(utils_->fullPathForFilename("ui/bag.png"), inDownload("ui/bag.png"));
  utils_->purgeCachedEntries();
  EXPECT_EQ(utils_->fullPathForFilename("ui/bag.png"), inBundle("ui/bag-ipad.png"));
}

TEST_F(VxFileUtilsTest, GameResourcesFoundAreRememberedUntilPurgedAndLookedForAgainWhenGone) {
  // The game's check before it shows an icon: a resource found once keeps
  // its path, so that opening a window of icons again does not search every
  // search path and variant for each of them.
  gameSettings(platform::DeviceProfile::Idiom::Pad);
  vxtest::writeFile(download_ / "ui/gem.png", "x");
  EXPECT_TRUE(utils_->checkHasTarget("ui/gem.png"));
  EXPECT_EQ(utils_->fullPathFromSearchPath("ui/gem.png"), inDownload("ui/gem.png"));

  // A better variant appearing later is not seen until the purge...
  vxtest::writeFile(bundle_ / "ui/gem-ipad.png", "x");
  utils_->forgetMissingFiles();
  EXPECT_EQ(utils_->fullPathFromSearchPath("ui/gem.png"), inDownload("ui/gem.png"));
  utils_->purgeCachedEntries();
  EXPECT_EQ(utils_->fullPathFromSearchPath("ui/gem.png"), inBundle("ui/gem-ipad.png"));

  // ...but a file gone from where it was found is looked for again at once.
  fs::remove(bundle_ / "ui/gem-ipad.png");
  // The remembered path is no longer on disk, so the name is searched for again without a purge.
  // The bundle now holds nothing under this name, and the search reaches the plain file in the
  // download folder.
  EXPECT_TRUE(utils_->checkHasTarget("ui/gem.png"));
  EXPECT_EQ(utils_->fullPathFromSearchPath("ui/gem.png"), inDownload("ui/gem.png"));
  fs::remove(download_ / "ui/gem.png");
  // With the second file gone as well, the new search finds nothing and the check turns false,
  // although the last answer was a hit.
  EXPECT_FALSE(utils_->checkHasTarget("ui/gem.png"));
}

// The first lookup leaves a remembered miss. Adding a search path has to drop it without a call to
// forgetMissingFiles, or the file in the new folder would stay hidden.
TEST_F(VxFileUtilsTest, AChangeOfTheSearchSettingsLooksForMissesAgain) {
  gameSettings(platform::DeviceProfile::Idiom::Pad);
  const fs::path extra = home_.path() / "extra";
  vxtest::writeFile(extra / "ui/gem.png", "x");
  EXPECT_EQ(utils_->fullPathForFilename("ui/gem.png"), std::nullopt);
  utils_->addSearchPath(extra.string());
  EXPECT_EQ(utils_->fullPathForFilename("ui/gem.png"), (extra / "ui/gem.png").string());
}

// With the phone-retina suffix empty, "bg-hd.png" is not a variant of "bg.png", so the lookup
// misses although that file exists. Suffix removal likewise leaves "-hd" and "-ipad" names whole,
// since neither suffix is in use on this device.
TEST_F(VxFileUtilsTest, PhoneWithGameSettingsTriesThePlainNameOnly) {
  gameSettings(platform::DeviceProfile::Idiom::Phone);
  EXPECT_EQ(utils_->searchResolutionsOrder(), (std::vector<std::string>{"iphone", "default"}));
  vxtest::writeFile(bundle_ / "bg-hd.png", "x");
  EXPECT_EQ(utils_->fullPathForFilename("bg.png"), std::nullopt);
  for (const char* path : {"ui/bag-ipad.png", "bg-hd.png", "ui/bag.png"}) {
    EXPECT_EQ(utils_->removeSuffixFromFile(path), path);
  }
}

// The "hd" entries depend on vxContentScaleFactor and not on the profile alone: the profile is
// given 2 from the start, yet they appear only once the factor is 2 as well. Entries run from the
// most specific to "default".
TEST_F(VxFileUtilsTest, RetinaPhoneOrderFollowsTheContentScale) {
  VxConfiguration::sharedConfiguration()->setDeviceProfile(
      platform::DeviceProfile(platform::DeviceProfile::Idiom::Phone, 2, true));
  utils_->buildSearchResolutionsOrder();
  EXPECT_EQ(utils_->searchResolutionsOrder(), (std::vector<std::string>{"iphone5", "iphone", "default"}));
  // This is a plain global, so assigning it does not rebuild the order; the explicit call below
  // does.
  vxContentScaleFactor = 2.0f;
  utils_->buildSearchResolutionsOrder();
  EXPECT_EQ(utils_->searchResolutionsOrder(),
            (std::vector<std::string>{"iphone5hd", "iphonehd", "iphone5", "iphone", "default"}));

  VxConfiguration::sharedConfiguration()->setDeviceProfile(
      platform::DeviceProfile(platform::DeviceProfile::Idiom::Pad, 2, false));
  // The content scale is still 2 from above. Phone entries follow the pad's own, in their "hd"
  // forms only, and the new profile is picked up by the rebuild that this setter causes.
  utils_->setEnableiPhoneResourcesOniPad(true);  // a change rebuilds the order
  EXPECT_EQ(utils_->searchResolutionsOrder(),
            (std::vector<std::string>{"ipadhd", "ipad", "iphone5hd", "iphonehd", "default"}));
}

TEST_F(VxFileUtilsTest, SuffixRemovalOnAPad) {
  gameSettings(platform::DeviceProfile::Idiom::Pad);
  EXPECT_EQ(utils_->removeSuffixFromFile("ui/bag-ipad.png"), "ui/bag.png");
  EXPECT_EQ(utils_->removeSuffixFromFile("ui/bag.png"), "ui/bag.png");
  EXPECT_EQ(utils_->removeSuffixFromFile("x-ipad/bag.png"), "x-ipad/bag.png");  // the folder part stays
  // Every occurrence goes, not just the last: "a-ipad-ipad.png" becomes "a.png".
  EXPECT_EQ(utils_->removeSuffix("-ipad", "a-ipad-ipad.png"), "a.png");
  // An empty optional means there was nothing to remove, which lets a caller tell an untouched
  // name from a shortened one.
  EXPECT_EQ(utils_->removeSuffix("-ipad", "a.png"), std::nullopt);

  EXPECT_EQ(utils_->standarizePath("ui//./bag-ipad.png"), "ui/bag.png");
  // In an absolute path "b/.." can be folded away, leaving "/a/c-ipad.png" and then "/a/c.png". A
  // relative path with ".." keeps it, so that the lookup still sees it.
  EXPECT_EQ(utils_->standarizePath("/a/b/../c-ipad.png"), "/a/c.png");
  EXPECT_EQ(utils_->standarizePath("a/../b.png"), "a/../b.png");  // kept; the lookup refuses it
}

TEST_F(VxFileUtilsTest, UnsafeNamesAreRefusedBeforeAnyLookup) {
  // Files that a careless join would reach.
  vxtest::writeFile(home_.path() / "outside.png", "x");
  vxtest::writeFile(bundle_ / "inside.png", "x");
  // Points back at the home folder, so "escape/outside.png" names a file that really exists,
  // though its name holds no "..". Only resolving the link shows that it lies outside the bundle.
  fs::create_directory_symlink(home_.path(), bundle_ / "escape");
  utils_->addSearchPath(download_.string());

  // Several of these would reach an existing file if they were simply joined to the bundle path.
  // The last one needs its explicit length of 15 (10 characters, a null, 4 more): without it the
  // string would end at the null and become "inside.png", a valid name.
  const std::string names[] = {
      "",
      "../outside.png",
      "ui/../../outside.png",
      "~/outside.png",
      (home_.path() / "outside.png").string(),  // absolute, outside every known folder
      inBundle("ui/../../outside.png"),
      std::string("inside.png\0.txt", 15),
  };
  for (const auto& name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(utils_->fullPathForFilename(name), std::nullopt);
    // A refused name gives an empty string here, unlike a plain miss, which gives the name back.
    // That way the refused path never travels on to code that would open it.
    EXPECT_EQ(utils_->fullPathFromRelativePath(name), "");
    EXPECT_EQ(utils_->fullPathForFilenameIgnoringResolutions(name), std::nullopt);
    EXPECT_EQ(utils_->fullPathFromRelativePathIgnoringResolutions(name), "");
    EXPECT_FALSE(utils_->checkHasTarget(name));
    EXPECT_EQ(utils_->fullPathFromSearchPath(name), "");
  }
  // A well-formed name that leads out of the bundle through a symbolic link
  // is found nowhere.
  EXPECT_EQ(utils_->fullPathForFilename("escape/outside.png"), std::nullopt);
  EXPECT_EQ(utils_->fullPathForFilenameIgnoringResolutions("escape/outside.png"), std::nullopt);
  EXPECT_FALSE(utils_->checkHasTarget("escape/outside.png"));
}

TEST_F(VxFileUtilsTest, AbsoluteNamesInsideKnownFoldersPassUnchecked) {
  utils_->addSearchPath(download_.string());
  // Neither file exists yet, and both names come back unchanged. The type is reported as unknown
  // because no resolution was tried for them.
  for (const auto& name : {inBundle("not/there.png"), inDownload("x.png")}) {
    vxResolutionType type = -1;
    EXPECT_EQ(utils_->fullPathForFilename(name, &type), name);
    EXPECT_EQ(type, kVxResolutionUnknown);
  }
  vxtest::writeFile(download_ / "x.png", "x");
  EXPECT_TRUE(utils_->checkHasTarget(inDownload("x.png")));
}

TEST_F(VxFileUtilsTest, TheWorkingFolderIsNeverSearched) {
  vxtest::TempDir cwd;
  vxtest::writeFile(cwd / "here.png", "x");
  // Moves the process into a folder and back again. The member initialiser runs before the
  // constructor body, so previous holds the old folder. inCwd is declared after cwd and thus
  // destroyed first, which takes the process out of the temporary folder before that is removed.
  struct WorkingFolder {
    fs::path previous = fs::current_path();
    explicit WorkingFolder(const fs::path& folder) { fs::current_path(folder); }
    ~WorkingFolder() { fs::current_path(previous); }
  } inCwd(cwd.path());
  utils_->addSearchPath("sub");  // a relative search path is a bundle sub-folder
  EXPECT_EQ(utils_->fullPathForFilename("here.png"), std::nullopt);
  EXPECT_EQ(utils_->fullPathForFilenameIgnoringResolutions("here.png"), std::nullopt);
  EXPECT_FALSE(utils_->checkHasTarget("here.png"));
  EXPECT_FALSE(fs::exists(cwd / "sub"));  // and nothing is created there

  vxtest::writeFile(bundle_ / "sub/here.png", "x");
  // The lookups above left "here.png" remembered as a miss, so the file just written would not be
  // seen without this.
  utils_->forgetMissingFiles();
  EXPECT_EQ(utils_->fullPathForFilenameIgnoringResolutions("here.png"), inBundle("sub/here.png"));
}

TEST_F(VxFileUtilsTest, GameResourceChecksFindFilesAndFoldersInBundleOrDownloads) {
  gameSettings(platform::DeviceProfile::Idiom::Pad);
  vxtest::writeFile(bundle_ / "maps/a-m.map", "x");
  vxtest::writeFile(download_ / "images/npcs/npc_1/0.png", "x");
  vxtest::writeFile(download_ / "ui/icon-ipad.png", "x");

  EXPECT_TRUE(utils_->checkHasTarget("maps/a-m.map"));
  EXPECT_TRUE(utils_->checkHasTarget("images/npcs/npc_1"));  // a folder counts
  EXPECT_TRUE(utils_->checkHasTarget("ui/icon.png"));
  // The plain name was asked for, and the pad variant is what lies on disk, so the check and the
  // path both go through the suffix search.
  EXPECT_EQ(utils_->fullPathFromSearchPath("ui/icon.png"), inDownload("ui/icon-ipad.png"));
  EXPECT_FALSE(utils_->checkHasTarget("maps/b-m.map"));
  // As with the engine's relative lookup, a miss gives back the name itself.
  EXPECT_EQ(utils_->fullPathFromSearchPath("maps/b-m.map"), "maps/b-m.map");
}

TEST_F(VxFileUtilsTest, DirectoryModeLooksInDeviceSubFolders) {
  gameSettings(platform::DeviceProfile::Idiom::Pad);
  // In this mode the device is marked by a folder such as "resources-ipad" and the file keeps its
  // plain name, so no "-ipad" file is written below.
  utils_->setSearchMode(kVxSearchDirectory);
  // The engine's lookup puts the device folder after the name's folder; the
  // game-resource check puts it before the folder in the bundle.
  vxtest::writeFile(bundle_ / "ui/resources-ipad/bag.png", "x");
  vxtest::writeFile(bundle_ / "resources-ipad/ui/icon.png", "x");
  vxResolutionType type = -1;
  EXPECT_EQ(utils_->fullPathForFilename("ui/bag.png", &type), inBundle("ui/resources-ipad/bag.png"));
  EXPECT_EQ(type, kVxResolutionPad);
  EXPECT_EQ(utils_->fullPathFromSearchPath("ui/icon.png"), inBundle("resources-ipad/ui/icon.png"));
}

TEST_F(VxFileUtilsTest, AddSearchPathSkipsDuplicatesAndCreatesTheFolder) {
  const auto folder = home_.path() / "Downloads" / "Res";
  utils_->addSearchPath(folder.string());
  EXPECT_TRUE(fs::is_directory(folder));
  auto upper = folder.string();
  // The cast to unsigned char is needed because std::toupper is undefined for negative values
  // other than EOF, which a plain char can hold for bytes above 127.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Differs from the first path in letter case only and counts as a duplicate. The next two are
  // skipped as well: the empty path is already present as the bundle, and "../up" leads out of it.
  // Two entries remain.
  utils_->addSearchPath(upper);
  utils_->addSearchPath("");
  utils_->addSearchPath("../up");
  EXPECT_EQ(utils_->searchPath(), (std::vector<std::string>{"", folder.string()}));
}

TEST_F(VxFileUtilsTest, LookupTableOfVersionOneRenamesNames) {
  // Builds a property list with a version under "metadata" and a single renaming, from old.png to
  // the target, under "filenames".
  const auto table = [](int version, const char* target) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>") +
           "<key>metadata</key><dict><key>version</key><integer>" + std::to_string(version) +
           "</integer></dict><key>filenames</key><dict><key>old.png</key><string>" + target +
           "</string></dict></dict></plist>";
  };
  vxtest::writeFile(bundle_ / "new.png", "x");
  vxtest::writeFile(bundle_ / "v2.plist", table(2, "new.png"));
  vxtest::writeFile(bundle_ / "v1.plist", table(1, "new.png"));
  vxtest::writeFile(bundle_ / "bad.plist", table(1, "../outside.png"));
  vxtest::writeFile(home_.path() / "outside.png", "x");

  // Version 2 is not accepted, and a missing file is no error either: both leave the table empty.
  utils_->loadFilenameLookupDictionaryFromFile("v2.plist");
  EXPECT_TRUE(utils_->filenameLookup().empty());
  utils_->loadFilenameLookupDictionaryFromFile("missing.plist");
  EXPECT_TRUE(utils_->filenameLookup().empty());

  utils_->loadFilenameLookupDictionaryFromFile("v1.plist");
  EXPECT_EQ(utils_->fullPathForFilename("old.png"), inBundle("new.png"));

  // This table sends old.png to a file that exists outside the bundle. The new name has to pass
  // the same checks as a name given by a caller, so the lookup misses.
  utils_->loadFilenameLookupDictionaryFromFile("bad.plist");
  // old.png is still remembered as new.png from the lookup above; without the purge that path
  // would hide the effect of the new table.
  utils_->purgeCachedEntries();
  EXPECT_EQ(utils_->fullPathForFilename("old.png"), std::nullopt);
}

// The files are written before the threads start and do not change, so each lookup has one right
// answer whether it comes from memory or from disk. A purge in one thread must not make another
// one miss.
TEST_F(VxFileUtilsTest, ConcurrentLookupsAndPurgesAgree) {
  gameSettings(platform::DeviceProfile::Idiom::Pad);
  vxtest::writeFile(bundle_ / "a.png", "x");
  vxtest::writeFile(download_ / "b-ipad.png", "x");
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (int t = 0; t < 4; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run. Each
    // thread counts in its own element of wrong, so the counters need no lock.
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        if (utils_->fullPathForFilename("a.png") != inBundle("a.png")) ++wrong[t];
        if (utils_->fullPathForFilename("b.png") != inDownload("b-ipad.png")) ++wrong[t];
        if (utils_->standarizePath("b-ipad.png") != "b.png") ++wrong[t];
        // Thread t purges at i = t, 50 + t and so on, six times in 300 rounds, so that purges fall
        // among the lookups of the other threads.
        if (i % 50 == t) utils_->purgeCachedEntries();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong, std::vector<int>(4, 0));
}

// The answer is the length, or -1 on failure, and the buffer passes to the caller, who releases it
// with free.
TEST(VxReadWholeFileTest, ReadsRegularFilesAndRefusesTheRest) {
  vxtest::TempDir dir;
  // The explicit length keeps the null byte and what follows it; the reader must not stop there.
  vxtest::writeFile(dir / "data.bin", std::string("ab\0cd", 5));
  vxtest::writeFile(dir / "empty", "");

  unsigned char* buffer = nullptr;
  ASSERT_EQ(vxReadWholeFile((dir / "data.bin").c_str(), &buffer), 5);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 5), std::string("ab\0cd", 5));
  std::free(buffer);

  buffer = nullptr;
  // An empty file is a success: length 0 and a buffer that still has to be freed. This keeps it
  // apart from a failure, which is -1 with a null buffer.
  EXPECT_EQ(vxReadWholeFile((dir / "empty").c_str(), &buffer), 0);
  EXPECT_NE(buffer, nullptr);
  std::free(buffer);

  // A directory is refused like a missing file, although opening a directory for reading can
  // succeed on POSIX systems.
  for (const auto& path : {dir / "missing", dir.path()}) {
    auto* stale = reinterpret_cast<unsigned char*>(&buffer);  // must be overwritten with null
    buffer = stale;
    EXPECT_EQ(vxReadWholeFile(path.c_str(), &buffer), -1) << path;
    EXPECT_EQ(buffer, nullptr);
  }
  EXPECT_EQ(vxReadWholeFile(nullptr, &buffer), -1);
}

}  // namespace
