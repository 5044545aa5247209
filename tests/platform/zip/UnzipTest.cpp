// Zip archives from outside: a good pack comes out whole; an unsafe entry, a
// damaged archive or one past the caps is refused, and nothing is ever written
// outside the destination folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Bytes.h"
#include "platform/zip/Unzip.h"
#include "platform/zip/ZipWriter.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using platform::asView;
using platform::zip::UnzipLimits;
using platform::zip::UnzipStatus;
using platform::zip::ZipWriter;

namespace {

// One member for makeZip to write. A name ending in a slash becomes a folder, and its data and
// mode are then ignored; otherwise data is the file's whole content.
struct Entry {
  std::string name;
  std::string data;
  // Unix mode in octal: the file type sits above the permissions, so 0100644 is a regular file
  // (0100000) with rw-r--r-- (0644). A case that wants a link or a pipe changes the type part, as
  // in 0120777.
  std::uint32_t mode = 0100644;
};

// Writes the entries in the order given and hands back the same path, so that a call can
// initialise the caller's archive variable. The checks are EXPECTs because an ASSERT can't be used
// in a function that returns a value.
fs::path makeZip(const fs::path& path, const std::vector<Entry>& entries) {
  ZipWriter zip(path);
  EXPECT_TRUE(zip.ok());
  for (const auto& entry : entries) {
    // The empty test must come first: back() on an empty string is undefined.
    if (!entry.name.empty() && entry.name.back() == '/') {
      EXPECT_TRUE(zip.addFolder(entry.name));
    } else {
      EXPECT_TRUE(zip.addFile(entry.name, asView(entry.data), entry.mode));
    }
  }
  EXPECT_TRUE(zip.close());
  return path;
}

// Every file and folder under `root`, relative, sorted.
std::vector<std::string> listing(const fs::path& root) {
  std::vector<std::string> names;
  // A missing root counts as empty; the iterator below would throw on it.
  if (!fs::exists(root)) return names;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    names.push_back(fs::relative(item.path(), root).string());
  }
  // Directory iteration has no fixed order, so the names are sorted to compare equal from run to
  // run.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(Unzip, AGoodPackComesOutWholeFromAFileAndFromBytes) {
  vxtest::TempDir dir;
  const std::string big(200000, 'x');
  const fs::path archive = makeZip(dir / "town.qy", {{"town/", ""},
                                                     {"town/1/battle-stand/0.png", "frame zero"},
                                                     {"town/1/battle-stand/1.png", big},
                                                     {"town/empty.txt", ""}});
  for (bool fromBytes : {false, true}) {
    const fs::path out = dir / (fromBytes ? "bytes" : "file");
    const auto result = fromBytes ? platform::zip::unzipBytes(asView(vxtest::readFile(archive)), out)
                                  : platform::zip::unzipFile(archive, out);
    ASSERT_TRUE(result.ok()) << platform::zip::describe(result.status) << " " << result.entry;
    // Four entries but three files: the folder entry isn't counted.
    EXPECT_EQ(result.files, 3u);
    // "frame zero" is 10 bytes and the empty file adds none, so the total is 10 + 200000 = 200010.
    EXPECT_EQ(result.bytes, 10u + big.size());
    EXPECT_EQ(vxtest::readFile(out / "town/1/battle-stand/0.png"), "frame zero");
    EXPECT_EQ(vxtest::readFile(out / "town/1/battle-stand/1.png"), big);
    EXPECT_TRUE(fs::is_regular_file(out / "town/empty.txt"));
  }
}

TEST(Unzip, UnsafeEntriesRefuseTheWholePackBeforeAnythingIsWritten) {
  struct Case {
    const char* what;
    Entry bad;
  };
  const std::vector<Case> cases = {
      {"parent component", {"town/../../evil.txt", "x"}},
      {"leading parent", {"../evil.txt", "x"}},
      {"absolute", {"/tmp/evil.txt", "x"}},
      {"backslash", {"town\\..\\..\\evil.txt", "x"}},
      {"drive letter", {"C:evil.txt", "x"}},
      {"home", {"~/evil.txt", "x"}},
      {"symbolic link", {"town/link", "/etc", 0120777}},
      {"fifo", {"town/pipe", "", 010644}},
      {"dot only", {"./", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    vxtest::TempDir dir;
    // The bad entry stands between two good ones. An unzip that checked names as it went would
    // already have written town/a.png when it met the bad one.
    const fs::path archive = makeZip(dir / "pack.qy", {{"town/a.png", "a"}, c.bad, {"town/b.png", "b"}});
    // Neither store nor out exists yet, so the listing below also catches a destination folder
    // made too early.
    const fs::path out = dir / "store" / "out";
    const auto result = platform::zip::unzipFile(archive, out);
    EXPECT_EQ(result.status, UnzipStatus::UnsafeEntry);
    EXPECT_EQ(result.entry, c.bad.name);
    // Nothing at all was written, inside or out.
    EXPECT_EQ(listing(dir.path()), std::vector<std::string>{"pack.qy"});
  }
}

TEST(Unzip, DamagedArchivesAreRefused) {
  vxtest::TempDir dir;
  const std::string data(5000, 'q');
  const fs::path archive = makeZip(dir / "pack.qy", {{"town/a.png", data}});
  const std::string good = vxtest::readFile(archive);

  struct Case {
    const char* what;
    std::string bytes;
    UnzipStatus status;
  };
  std::string flipped = good;
  // A local zip header takes 30 bytes and the name "town/a.png" 10 more, so index 40 comes just
  // after them. The directory at the archive's end stays intact, which is why this case opens and
  // fails only later, as Corrupt.
  flipped[40] ^= 0x55;  // inside the deflated data: a bad stream or a wrong checksum
  std::vector<Case> cases = {
      {"empty", "", UnzipStatus::CannotOpen},
      {"not a zip", "this is not an archive at all, just words", UnzipStatus::CannotOpen},
      {"cut in half", good.substr(0, good.size() / 2), UnzipStatus::CannotOpen},
      {"damaged data", flipped, UnzipStatus::Corrupt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path out = dir / "out";
    EXPECT_EQ(platform::zip::unzipBytes(asView(c.bytes), out).status, c.status);
    // Clears whatever a case left behind, so that the next starts without a destination;
    // remove_all accepts a path that doesn't exist.
    fs::remove_all(out);
  }
  EXPECT_EQ(platform::zip::unzipFile(dir / "missing.qy", dir / "out").status, UnzipStatus::CannotOpen);
}

TEST(Unzip, TheCapsHoldForDeclaredAndForEntryCounts) {
  vxtest::TempDir dir;
  const std::string data(10000, 'z');  // deflates to very little
  const fs::path archive = makeZip(dir / "bomb.qy", {{"a", data}, {"b", data}, {"c", data}});
  UnzipLimits limits;
  // Three entries of 10000 bytes unpack to 30000. Two would fit under 25000, yet the pack is
  // refused before even the destination folder is made.
  limits.maxTotalBytes = 25000;
  EXPECT_EQ(platform::zip::unzipFile(archive, dir / "out1", limits).status, UnzipStatus::TooLarge);
  EXPECT_FALSE(fs::exists(dir / "out1"));
  // Exactly the unpacked total: the cap itself is still allowed.
  limits.maxTotalBytes = 30000;
  EXPECT_TRUE(platform::zip::unzipFile(archive, dir / "out2", limits).ok());
  // The byte cap stays at 30000, which this archive has just met, so only its three entries
  // against two can cause the refusal.
  limits.maxEntries = 2;
  EXPECT_EQ(platform::zip::unzipFile(archive, dir / "out3", limits).status, UnzipStatus::TooLarge);
}

TEST(Unzip, AnExistingLinkInTheDestinationIsNotFollowed) {
  vxtest::TempDir dir;
  const fs::path outside = dir / "outside";
  fs::create_directories(outside);
  fs::create_directories(dir / "out");
  // The entry name town/a.png is harmless in itself; it is this link on disk that would carry the
  // file into outside.
  fs::create_directory_symlink(outside, dir / "out" / "town");
  const fs::path archive = makeZip(dir / "pack.qy", {{"town/a.png", "a"}});
  EXPECT_EQ(platform::zip::unzipFile(archive, dir / "out").status, UnzipStatus::UnsafeEntry);
  EXPECT_TRUE(fs::is_empty(outside));
}

TEST(Unzip, EntryNameRules) {
  // Two dots inside a longer component are fine, and so is a leading "./" when a real name follows
  // it.
  for (const char* good : {"a", "a/", "a/b.png", "town/1/battle-stand/0.png", "./a", "a..b"}) {
    EXPECT_TRUE(platform::zip::isSafeEntryName(good)) << good;
  }
  for (const char* bad : {"", "/", "/a", "..", "../a", "a/..", "a/../b", "a\\b", "c:a", "~a", ".", "./"}) {
    EXPECT_FALSE(platform::zip::isSafeEntryName(bad)) << bad;
  }
  // The length is given because a plain literal would end at the zero byte and be tested as "a",
  // which is accepted.
  EXPECT_FALSE(platform::zip::isSafeEntryName(std::string_view("a\0b", 3)));
}

}  // namespace
