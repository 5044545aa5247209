#pragma once
// Where the client's files live: the application bundle (read-only resources)
// and the user's library, documents and caches folders. Also the checked join
// that every path built from outside input goes through.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string_view>

namespace platform {

class FileLocations {
 public:
  // The process-wide instance.
  static FileLocations& shared();

  // The application bundle: $VEXGAME_BUNDLE when set; else a folder named
  // "resources" beside the executable or in one of its four nearest parent
  // folders; else the bundle folder of the source tree the program was built
  // from.
  std::filesystem::path bundleRoot();

  // The user's folders, created (mode 0700) when first asked for. With
  // $VEXGAME_HOME set they are its "Library", "Documents" and
  // "Library/Caches"; otherwise "Library" and "Documents" inside
  // $XDG_DATA_HOME/vexgame (default ~/.local/share/vexgame) and
  // $XDG_CACHE_HOME/vexgame (default ~/.cache/vexgame) for the caches.
  // A folder that cannot be created is still answered; using it then fails.
  std::filesystem::path libraryDir();
  std::filesystem::path documentsDir();
  std::filesystem::path cachesDir();

  // Forgets the folders found so far, so that the next calls read the
  // environment again (tests change VEXGAME_HOME and VEXGAME_BUNDLE).
  void reset();

  // `root` joined with the relative name `relative`, or nothing when the name
  // fails isAcceptableRelativeName (PathNames.h: empty, absolute, starts with
  // "~", has a ".." component or a NUL byte), names `root` itself, or leads
  // outside `root` through a symbolic link that already exists. "a/b.png" and
  // "./a" are accepted.
  static std::optional<std::filesystem::path> joinInside(const std::filesystem::path& root,
                                                         std::string_view relative);

  // Creates `dir` and its missing parents with mode 0700; true when it exists
  // as a folder afterwards.
  static bool createDirectories(const std::filesystem::path& dir);

 private:
  FileLocations() = default;
  std::filesystem::path userDir(std::optional<std::filesystem::path>& cached, int which);

  std::mutex mutex_;
  std::optional<std::filesystem::path> bundle_;
  std::optional<std::filesystem::path> library_;
  std::optional<std::filesystem::path> documents_;
  std::optional<std::filesystem::path> caches_;
};

}  // namespace platform
