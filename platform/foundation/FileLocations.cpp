/*
 * Works out the bundle and user folders from the environment, with fallbacks, and joins relative
 * names to a root without leaving it. Each folder is looked up at first use and kept in an
 * optional member under the mutex, until reset() empties it. User folders are also created on the
 * way out, while the bundle is only located. createDirectories and joinInside use no members and
 * take no lock.
 */
#include "platform/foundation/FileLocations.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "platform/foundation/PathNames.h"

namespace platform {

namespace buildpaths {
// The source tree's bundle folder (platform/CMakeLists.txt, vx_build_paths).
extern const char* const kDefaultBundleDir;
}  // namespace buildpaths

namespace fs = std::filesystem;

namespace {

enum UserFolder { kLibrary, kDocuments, kCaches };

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// An XDG variable counts only when it holds an absolute path.
std::optional<fs::path> xdgDir(const char* name) {
  auto value = environment(name);
  if (!value || value->front() != '/') return std::nullopt;
  return fs::path(*value);
}

// Tries an absolute $HOME, then the password database, then the temporary folder, so that some
// path comes back even for a user without a home.
fs::path homeDir() {
  if (auto home = environment("HOME"); home && home->front() == '/') return fs::path(*home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r answers 0 with `found` null when the user has no entry, so both are checked. pw_dir
  // points into `buffer`, hence the copy into a path.
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return fs::path(found->pw_dir);
  }
  std::error_code ec;
  auto temp = fs::temp_directory_path(ec);
  return ec ? fs::path("/tmp") : temp;
}

fs::path absoluteOrSelf(const fs::path& path) {
  std::error_code ec;
  auto result = fs::absolute(path, ec);
  return ec ? path : result;
}

fs::path findBundle() {
  if (auto bundle = environment("VEXGAME_BUNDLE")) return absoluteOrSelf(*bundle);
  std::error_code ec;
  const auto exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    auto dir = exe.parent_path();
    // Level 0 is the executable's own folder and level 4 its fourth parent. For /opt/x/bin/tool
    // the search tries /opt/x/bin, /opt/x, /opt and /, then stops, as the root is its own parent.
    for (int level = 0; level <= 4 && !dir.empty(); ++level) {
      if (fs::is_directory(dir / "resources", ec)) return dir / "resources";
      if (dir == dir.root_path()) break;
      dir = dir.parent_path();
    }
  }
  return fs::path(buildpaths::kDefaultBundleDir);
}

fs::path userFolder(int which) {
  if (auto home = environment("VEXGAME_HOME")) {
    const auto base = absoluteOrSelf(*home);
    switch (which) {
      case kLibrary: return base / "Library";
      case kDocuments: return base / "Documents";
      default: return base / "Library" / "Caches";
    }
  }
  if (which == kCaches) {
    const auto cache = xdgDir("XDG_CACHE_HOME").value_or(homeDir() / ".cache");
    return cache / "vexgame";
  }
  const auto data = xdgDir("XDG_DATA_HOME").value_or(homeDir() / ".local" / "share");
  return data / "vexgame" / (which == kLibrary ? "Library" : "Documents");
}

// The non-empty components of a path, to compare paths whatever their
// trailing separators.
std::vector<fs::path> components(const fs::path& path) {
  std::vector<fs::path> parts;
  for (const auto& part : path) {
    if (!part.empty()) parts.push_back(part);
  }
  return parts;
}

}  // namespace

FileLocations& FileLocations::shared() {
  static FileLocations instance;
  return instance;
}

fs::path FileLocations::bundleRoot() {
  std::lock_guard lock(mutex_);
  if (!bundle_) bundle_ = findBundle();
  return *bundle_;
}

fs::path FileLocations::libraryDir() { return userDir(library_, kLibrary); }
fs::path FileLocations::documentsDir() { return userDir(documents_, kDocuments); }
fs::path FileLocations::cachesDir() { return userDir(caches_, kCaches); }

// `cached` refers to one of the members, so it is read and filled only under the lock; the caller
// gets a copy, which a later reset() cannot touch.
fs::path FileLocations::userDir(std::optional<fs::path>& cached, int which) {
  std::lock_guard lock(mutex_);
  if (!cached) cached = userFolder(which);
  // Created on every call: a folder removed while the program runs comes back.
  createDirectories(*cached);
  return *cached;
}

void FileLocations::reset() {
  std::lock_guard lock(mutex_);
  bundle_.reset();
  library_.reset();
  documents_.reset();
  caches_.reset();
}

bool FileLocations::createDirectories(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir, ec)) return true;
  fs::path prefix;
  for (const auto& part : dir) {
    prefix /= part;
    if (part.empty() || part == prefix.root_path()) continue;
    // EEXIST is expected for parents already there and for a folder another process makes
    // meanwhile. It also comes back for a plain file in the way, which the final is_directory
    // turns into false.
    if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return fs::is_directory(dir, ec);
}

std::optional<fs::path> FileLocations::joinInside(const fs::path& root, std::string_view relative) {
  if (!isAcceptableRelativeName(relative)) return std::nullopt;
  const fs::path name{std::string(relative)};
  const auto joined = (root / name).lexically_normal();

  // Existing symbolic links are followed on both sides before comparing.
  std::error_code ec;
  // weakly_canonical resolves the part that exists and keeps the rest as written, so names of
  // files not yet created can be checked.
  const auto realRoot = fs::weakly_canonical(root, ec);
  if (ec) return std::nullopt;
  const auto realJoined = fs::weakly_canonical(joined, ec);
  if (ec) return std::nullopt;
  const auto rootParts = components(realRoot);
  const auto joinedParts = components(realJoined);
  // A path inside the root has more components than the root. Comparing whole components keeps
  // /data/library/a from passing as inside /data/lib, as a plain text prefix would.
  if (joinedParts.size() <= rootParts.size()) return std::nullopt;
  for (std::size_t i = 0; i < rootParts.size(); ++i) {
    if (rootParts[i] != joinedParts[i]) return std::nullopt;
  }
  return joined;
}

}  // namespace platform
