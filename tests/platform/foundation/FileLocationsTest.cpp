/*
 * Checks where the shared FileLocations puts the library, documents, caches and bundle folders,
 * and which names joinInside lets through. The folders follow environment variables but are kept
 * once worked out, so a changed variable shows only after reset(). The fixture therefore resets
 * the shared object around each test, while ScopedEnv puts the variables back. The joinInside
 * tests need none of that state, since it is static and is given its root.
 */
#include "platform/foundation/FileLocations.h"

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets (or, with nullopt, unsets) an environment variable for the life of the
// object.
class ScopedEnv {
 public:
  // The old value is copied before setenv, which may invalidate the pointer from getenv. The name
  // is kept as a bare pointer, so it must outlive the object, as a string literal does.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) previous_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // An empty previous_ means the variable did not exist, which is not the same as existing with an
  // empty value, so it is unset again.
  ~ScopedEnv() {
    if (previous_) {
      ::setenv(name_, previous_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> previous_;
};

// Includes the setuid, setgid and sticky bits, so an unexpected one fails the comparison. A failed
// stat gives 0, which matches none of the modes expected here.
unsigned permissions(const fs::path& path) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return 0;
  return info.st_mode & 07777;
}

class FileLocationsTest : public ::testing::Test {
 protected:
  void SetUp() override { FileLocations::shared().reset(); }
  // Runs after the locals of the test body are gone, so the variables are already restored when
  // the kept folders are dropped.
  void TearDown() override { FileLocations::shared().reset(); }
  FileLocations& locations = FileLocations::shared();
};

TEST_F(FileLocationsTest, UserFoldersLiveUnderTheGameHome) {
  vxtest::ScopedHome home;
  EXPECT_EQ(locations.libraryDir(), home.path() / "Library");
  EXPECT_EQ(locations.documentsDir(), home.path() / "Documents");
  EXPECT_EQ(locations.cachesDir(), home.path() / "Library" / "Caches");
  for (const auto& dir : {locations.libraryDir(), locations.documentsDir(), locations.cachesDir()}) {
    EXPECT_TRUE(fs::is_directory(dir)) << dir;
    // The folders hold the player's own data, so nobody but the owner may list or enter them.
    EXPECT_EQ(permissions(dir), 0700u) << dir;
  }
}

TEST_F(FileLocationsTest, FollowsTheEnvironmentAfterReset) {
  vxtest::ScopedHome first;
  EXPECT_EQ(locations.libraryDir(), first.path() / "Library");
  vxtest::TempDir other;
  ScopedEnv second("VEXGAME_HOME", (other / "home").string());
  EXPECT_EQ(locations.libraryDir(), first.path() / "Library");  // kept until reset
  locations.reset();
  EXPECT_EQ(locations.libraryDir(), other / "home" / "Library");
}

TEST_F(FileLocationsTest, WithoutGameHomeUsesXdgFolders) {
  vxtest::TempDir root;
  // Removed so that the XDG rules are reached whatever the environment of the test run holds.
  ScopedEnv noGameHome("VEXGAME_HOME", std::nullopt);
  ScopedEnv home("HOME", (root / "home").string());
  {
    ScopedEnv data("XDG_DATA_HOME", (root / "data").string());
    ScopedEnv cache("XDG_CACHE_HOME", (root / "cache").string());
    locations.reset();
    EXPECT_EQ(locations.libraryDir(), root / "data" / "vexgame" / "Library");
    EXPECT_EQ(locations.documentsDir(), root / "data" / "vexgame" / "Documents");
    // The cache folder is used directly, with no Library/Caches below it as there is under a game
    // home.
    EXPECT_EQ(locations.cachesDir(), root / "cache" / "vexgame");
    EXPECT_TRUE(fs::is_directory(root / "data" / "vexgame" / "Documents"));
    // The shared parent must be closed to others as well, not just the folders inside it.
    EXPECT_EQ(permissions(root / "data" / "vexgame"), 0700u);
  }
  {
    // Unset or relative XDG variables fall back to the home folder.
    ScopedEnv data("XDG_DATA_HOME", "relative/data");
    ScopedEnv cache("XDG_CACHE_HOME", std::nullopt);
    locations.reset();
    EXPECT_EQ(locations.libraryDir(), root / "home" / ".local" / "share" / "vexgame" / "Library");
    EXPECT_EQ(locations.cachesDir(), root / "home" / ".cache" / "vexgame");
  }
}

TEST_F(FileLocationsTest, BundleFromEnvironmentOrSourceTree) {
  {
    vxtest::TempDir bundle;
    ScopedEnv env("VEXGAME_BUNDLE", bundle.path().string());
    locations.reset();
    EXPECT_EQ(locations.bundleRoot(), bundle.path());
  }
  ScopedEnv env("VEXGAME_BUNDLE", std::nullopt);
  locations.reset();
  // Both sides are normalised as text, so a path spelled with "." or ".." parts still compares
  // equal.
  EXPECT_EQ(locations.bundleRoot().lexically_normal(), vxtest::resourcesDir().lexically_normal());
}

TEST_F(FileLocationsTest, JoinInsideRefusesNamesThatLeaveTheRoot) {
  vxtest::TempDir root;
  const std::string withNul("a\0b", 3);
  // Any ".." part is refused, even in "a/../b", which would end up inside the root. Names that
  // mean the root itself, such as "." and "./", are refused too. withNul keeps its zero byte
  // through the explicit length and must outlive the view made from it.
  const std::string_view names[] = {"../x", "/etc/passwd", "a/../../b", "a/../b", "~/x", "~",
                                    withNul, "", ".", "./", ".."};
  for (std::string_view name : names) {
    EXPECT_EQ(FileLocations::joinInside(root.path(), name), std::nullopt) << name;
  }
}

TEST_F(FileLocationsTest, JoinInsideAcceptsNamesInsideTheRoot) {
  vxtest::TempDir root;
  // Nothing here creates these files, so joinInside has to accept names that do not exist yet. Two
  // dots are refused only as a whole part, which is why "..hidden" passes below.
  EXPECT_EQ(FileLocations::joinInside(root.path(), "a/b.png"), root / "a/b.png");
  EXPECT_EQ(FileLocations::joinInside(root.path(), "./a"), root / "a");
  EXPECT_EQ(FileLocations::joinInside(root.path(), "a//b"), root / "a/b");
  EXPECT_EQ(FileLocations::joinInside(root.path(), "..hidden"), root / "..hidden");
  EXPECT_EQ(FileLocations::joinInside(root.path(), "a\\..\\b"), root / "a\\..\\b");  // one odd file name
}

TEST_F(FileLocationsTest, JoinInsideFollowsSymbolicLinks) {
  vxtest::TempDir root;
  vxtest::TempDir outside;
  fs::create_symlink(outside.path(), root / "escape");
  fs::create_directory(root / "real");
  fs::create_directory_symlink(root / "real", root / "inner");

  EXPECT_EQ(FileLocations::joinInside(root.path(), "escape"), std::nullopt);
  EXPECT_EQ(FileLocations::joinInside(root.path(), "escape/file.png"), std::nullopt);
  // Links are followed for the check alone: the answer keeps the spelling "inner/file.png" and
  // does not turn into "real/file.png".
  EXPECT_EQ(FileLocations::joinInside(root.path(), "inner/file.png"), root / "inner/file.png");

  // A root reached through a link of its own still works.
  vxtest::TempDir other;
  // The root's own link has to be resolved for the comparison too, or everything below it would
  // seem to lie outside. The answer again keeps the caller's spelling.
  fs::create_directory_symlink(root.path(), other / "root-link");
  EXPECT_EQ(FileLocations::joinInside(other / "root-link", "inner/x"), other / "root-link" / "inner/x");
}

}  // namespace
}  // namespace platform
