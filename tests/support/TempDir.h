#pragma once
// A fresh temporary folder, removed with everything in it when the object dies.

#include <filesystem>
#include <string>

namespace vxtest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Points VEXGAME_HOME at a fresh temporary folder for the life of the object
// and puts the previous value back afterwards.
class ScopedHome {
 public:
  ScopedHome();
  ~ScopedHome();
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  bool hadPrevious_ = false;
  std::string previous_;
};

// Writes `bytes` to `file`, creating its folders.
void writeFile(const std::filesystem::path& file, const std::string& bytes);
// The whole content of `file`, or "" when it cannot be read.
std::string readFile(const std::filesystem::path& file);
// A file under tests/fixtures.
std::filesystem::path fixture(const std::string& name);

}  // namespace vxtest
