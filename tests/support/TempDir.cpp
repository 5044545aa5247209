/*
 * Ties scratch folders to the life of an object and points VEXGAME_HOME at one of them, beside
 * helpers that read and write whole files as bytes.
 */
#include "tests/support/TempDir.h"
#include "tests/support/BuildPaths.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/foundation/FileLocations.h"

namespace vxtest {

TempDir::TempDir() {
  // mkdtemp replaces the X's in place, so the pattern has to be a writable string, and afterwards
  // it holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "vxtest-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error_code a failed removal is ignored, not thrown out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ScopedHome::ScopedHome() {
  if (const char* old = std::getenv("VEXGAME_HOME")) {
    // Kept apart from the value, since a variable set to "" must be restored and an unset one
    // removed.
    hadPrevious_ = true;
    previous_ = old;
  }
  ::setenv("VEXGAME_HOME", dir_.path().c_str(), 1);
  // The folders are worked out once from the home: the next test's files
  // (the static tables GameDB writes among them) go to its own home.
  platform::FileLocations::shared().reset();
}

ScopedHome::~ScopedHome() {
  if (hadPrevious_) {
    ::setenv("VEXGAME_HOME", previous_.c_str(), 1);
  } else {
    ::unsetenv("VEXGAME_HOME");
  }
  // Drops the folders worked out from this home, which dir_ removes right after this body.
  platform::FileLocations::shared().reset();
}

void writeFile(const std::filesystem::path& file, const std::string& bytes) {
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::filesystem::path fixture(const std::string& name) { return vxtest::fixturesDir() / name; }

}  // namespace vxtest
