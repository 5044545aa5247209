#pragma once
// For fuzz targets whose parsers read files: the input written to a file of
// its own in one scratch folder per fuzzing process, which is removed with
// everything in it when the process ends. Any failure to write aborts: a
// target must never pass for an input it did not test.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vxfuzz {

// The process's scratch folder, made on first use: in TMPDIR when it is set,
// else in memory (/dev/shm) where there is such a folder, which makes the
// file-reading targets many times faster than a disk-backed /tmp.
inline const std::string& scratchFolder() {
  static const std::string folder = [] {
    std::error_code error;
    const std::filesystem::path base = std::getenv("TMPDIR") == nullptr && access("/dev/shm", W_OK) == 0
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path(error);
    std::string pattern = ((error ? std::filesystem::path("/tmp") : base) / "vx-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    static std::string removeAtExit;
    removeAtExit = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(removeAtExit, ignored);
    });
    return pattern;
  }();
  return folder;
}

// Points the user's folders (VEXGAME_HOME) and the bundle (VEXGAME_BUNDLE) at
// "home" and "bundle" in the scratch folder, so that file lookups see only
// what the target puts there; answers the bundle. Call it from
// LLVMFuzzerInitialize, before anything asks for a folder.
inline std::string useScratchFolders() {
  const std::string home = scratchFolder() + "/home";
  const std::string bundle = scratchFolder() + "/bundle";
  std::filesystem::create_directories(home);
  std::filesystem::create_directories(bundle);
  if (setenv("VEXGAME_HOME", home.c_str(), 1) != 0 || setenv("VEXGAME_BUNDLE", bundle.c_str(), 1) != 0)
    std::abort();
  return bundle;
}

// Writes `size` bytes to `path`, replacing what was there.
inline void writeWhole(const std::string& path, const std::uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (size && std::fwrite(data, 1, size, file) != size) std::abort();
  if (std::fclose(file) != 0) std::abort();
}

// The input in a new file of the scratch folder (named with `suffix` at the
// end), removed when the object dies.
class InputFile {
 public:
  InputFile(const std::uint8_t* data, std::size_t size, const std::string& suffix = "") {
    path_ = scratchFolder() + "/input-XXXXXX" + suffix;
    const int fd = mkstemps(path_.data(), static_cast<int>(suffix.size()));
    if (fd < 0) std::abort();
    close(fd);
    writeWhole(path_, data, size);
  }
  ~InputFile() { std::remove(path_.c_str()); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace vxfuzz
