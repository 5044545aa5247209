/*
 * Checks the atomic writer and the capped reader against real files in temporary folders. The
 * writing tests look at what is left in the folder as well as at the answer, so a stray temporary
 * fails them, and a replace hook in the options lets a test step in between the finished temporary
 * and its rename. The reading tests compare an optional string and an error code. Flushing is a
 * setting that outlives the single call: the first test switches it and leaves it off for whatever
 * runs after it.
 */
#include "platform/foundation/FileIO.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TempDir.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sorted because directory_iterator promises no order. It skips only "." and "..", so hidden names
// and folders are listed too and a leftover temporary cannot go unnoticed.
std::vector<std::string> filesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileIOTest, WriteReplacesTheContentAndLeavesNoTemporary) {
  // The product's writes reach the disk; the test programs' do not wait for
  // it. Both write the same.
  for (const bool reach : {true, false}) {
    SCOPED_TRACE(reach ? "flushed" : "not flushed");
    setAtomicWritesReachTheDisk(reach);
    vxtest::TempDir dir;
    const auto file = dir / "config.json";
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("a")));
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("bc")));
    EXPECT_EQ(vxtest::readFile(file), "bc");
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"config.json"});
  }
  setAtomicWritesReachTheDisk(false);

  vxtest::TempDir dir;
  const auto file = dir / "state.json";
  // The length is given because a constructor that sees only the pointer would stop at the leading
  // zero byte. Four bytes go over the five of "first", so a tail of the old content would show.
  const std::string binary("\x00\xff\n\x01", 4);

  ASSERT_TRUE(writeFileAtomically(file, std::string_view("first")));  // a new file
  EXPECT_EQ(vxtest::readFile(file), "first");
  ASSERT_TRUE(writeFileAtomically(file, asView(binary)));  // over a longer one
  EXPECT_EQ(vxtest::readFile(file), binary);
  // Empty content must leave an empty file behind, not remove the file or keep the old bytes.
  ASSERT_TRUE(writeFileAtomically(file, std::string_view()));
  EXPECT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"state.json"});

  AtomicWriteOptions ownerOnly;
  ownerOnly.permissions = fs::perms::owner_read | fs::perms::owner_write;
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("secret"), ownerOnly));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // st_mode also carries the file type, so the mask keeps just the permission bits: 0400 for
  // reading plus 0200 for writing gives 0600.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(FileIOTest, WriteRenamesAWholeTemporaryFromTheSameFolder) {
  vxtest::TempDir dir;
  const auto file = dir / "state.json";
  fs::path seen;
  std::string seenContent;
  AtomicWriteOptions options;
  // Takes the place of the rename step, so it has to move the file itself and answer whether that
  // worked. Reading the temporary first shows that the content was complete before the target
  // changed.
  options.replace = [&](const fs::path& temporary, const fs::path& target) {
    seen = temporary;
    seenContent = vxtest::readFile(temporary);
    return ::rename(temporary.c_str(), target.c_str()) == 0;
  };
  ASSERT_TRUE(writeFileAtomically(file, std::string_view("content"), options));
  // The temporary has to share the target's folder, because rename cannot cross file systems.
  EXPECT_EQ(seen.parent_path(), file.parent_path());
  EXPECT_TRUE(seen.filename().string().starts_with("state.json" + std::string(kTemporaryFileMarker)));
  EXPECT_EQ(seenContent, "content");
  EXPECT_EQ(vxtest::readFile(file), "content");
}

TEST(FileIOTest, FailedWriteKeepsTheOldFileAndRemovesTheTemporary) {
  vxtest::TempDir dir;
  const auto file = dir / "state.json";
  vxtest::writeFile(file, "old");
  fs::create_directory(dir / "folder");

  AtomicWriteOptions failingRename;
  failingRename.replace = [](const fs::path&, const fs::path&) {
    // The hook can only answer false, so the reason travels in errno; the first case expects the
    // writer to hand on exactly this one.
    errno = EXDEV;
    return false;
  };
  struct Case {
    const char* name;
    // A path joined with "" ends in a separator and so has no file name, which makes it a
    // different case from the wholly empty path.
    fs::path target;
    AtomicWriteOptions options;
    std::errc expected;
  } cases[] = {
      {"rename fails", file, failingRename, std::errc::cross_device_link},
      {"a folder is in the way", dir / "folder", {}, std::errc::is_a_directory},
      {"missing folder", dir / "missing" / "state.json", {}, std::errc::no_such_file_or_directory},
      {"no file name", dir.path() / "", {}, std::errc::invalid_argument},
      {"empty path", fs::path(), {}, std::errc::invalid_argument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code error;
    EXPECT_FALSE(writeFileAtomically(c.target, std::string_view("new"), c.options, &error));
    // Two error codes are equal only when both category and number match, so the writer must
    // report in the generic category that make_error_code uses.
    EXPECT_EQ(error, std::make_error_code(c.expected)) << error.message();
  }
  // Checked after all five cases: the old content survives, and neither the target's folder nor
  // the folder in the way has gained a temporary.
  EXPECT_EQ(vxtest::readFile(file), "old");
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_EQ(filesIn(dir.path()), (std::vector<std::string>{"folder", "state.json"}));
}

TEST(FileIOTest, ReadAnswersWholeFilesWithinTheCap) {
  vxtest::TempDir dir;
  // A zero byte, a byte that is not UTF-8 and a CR LF pair show that reading neither stops early
  // nor translates line ends.
  const std::string binary("a\x00\xff\r\n", 5);
  vxtest::writeFile(dir / "data", binary);
  vxtest::writeFile(dir / "empty", "");
  fs::create_symlink(dir / "data", dir / "link");

  // Starts out as an error, so the check below proves that a successful read clears it.
  std::error_code error = std::make_error_code(std::errc::io_error);
  EXPECT_EQ(readFileLimited(dir / "data", binary.size(), &error), binary);  // exactly at the cap
  EXPECT_FALSE(error);
  // The cap is inclusive, so a cap of 0 still admits a file of no bytes.
  EXPECT_EQ(readFileLimited(dir / "empty", 0), "");
  EXPECT_EQ(readFileLimited(dir / "link", 100), binary);
}

TEST(FileIOTest, ReadRefusesOversizedMissingAndOddFiles) {
  vxtest::TempDir dir;
  vxtest::writeFile(dir / "data", "12345");
  const auto big = dir / "big";
  vxtest::writeFile(big, "x");
  fs::resize_file(big, std::uintmax_t{1} << 32);  // sparse: costs no disk, and must not be allocated
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);  // opening it must not wait for a writer

  const struct {
    const char* name;
    fs::path file;
    std::size_t cap;
    std::errc expected;
  } cases[] = {
      {"one byte over", dir / "data", 4, std::errc::file_too_large},
      {"far over", big, std::size_t{1} << 20, std::errc::file_too_large},
      {"missing", dir / "missing", 100, std::errc::no_such_file_or_directory},
      {"folder", dir.path(), 100, std::errc::is_a_directory},
      {"pipe", dir / "pipe", 100, std::errc::invalid_argument},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code error;
    EXPECT_EQ(readFileLimited(c.file, c.cap, &error), std::nullopt);
    EXPECT_EQ(error, std::make_error_code(c.expected)) << error.message();
  }
}

TEST(FileIOTest, ReadHoldsTheCapForFilesThatReportNoSize) {
  // Kernel files report a size of 0 and are read until they end.
  const auto status = readFileLimited("/proc/self/status", 1 << 20);
  ASSERT_TRUE(status);
  EXPECT_NE(status->find("Name:"), std::string::npos);
  std::error_code error;
  // With a reported size of 0 the cap cannot be checked up front. It has to be held against the
  // bytes really read, which pass 16 here but stay under 1 << 20 above.
  EXPECT_EQ(readFileLimited("/proc/self/status", 16, &error), std::nullopt);
  EXPECT_EQ(error, std::make_error_code(std::errc::file_too_large));
}

}  // namespace
}  // namespace platform
