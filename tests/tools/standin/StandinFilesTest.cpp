/*
 * Runs one table of cases through readWholeFile, each against a fresh folder on disk, and checks
 * both what comes back and the fault text. Success leaves the fault empty; a refusal returns
 * nothing and fills it.
 */
#include "tools/standin/StandinFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace standin {
namespace {

namespace fs = std::filesystem;

TEST(StandinFilesTest, ReadsWholeFilesUpToTheLimitAndSaysWhyItRefuses) {
  // The process id keeps test programs running side by side out of each other's folder, and
  // remove_all clears what a former process with the same id left.
  const fs::path folder = fs::temp_directory_path() / ("standin-files-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder / "a-folder");
  // Over several read blocks, with every byte value.
  std::string large(40000, '\0');
  // 7 is odd, so i * 7 modulo 256 takes all 256 values before it repeats.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  struct Case {
    const char* name;
    std::optional<std::string> content;  // nothing: not written
    std::size_t limit;
    std::optional<std::string> read;     // nothing: refused
    const char* fault;
  };
  // The limit itself is still allowed: 40000 bytes pass at 40000 and are refused at 39999.
  const std::vector<Case> cases = {
      {"empty", std::string(), 10, std::string(), ""},
      {"large", large, large.size(), large, ""},
      {"over", large, large.size() - 1, std::nullopt, "is longer than 39999 bytes"},
      {"missing", std::nullopt, 10, std::nullopt, "cannot be read"},
      {"a-folder", std::nullopt, 10, std::nullopt, "cannot be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = folder / c.name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the read.
    if (c.content) std::ofstream(file, std::ios::binary) << *c.content;
    std::string fault;
    EXPECT_EQ(readWholeFile(file, c.limit, fault), c.read);
    EXPECT_EQ(fault, c.fault);
  }
  fs::remove_all(folder);
}

}  // namespace
}  // namespace standin
