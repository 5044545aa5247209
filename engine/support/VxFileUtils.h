#pragma once
// Turns resource names into full paths of existing files. A name is tried in
// each search path in order (the empty search path is the application bundle;
// the game adds its download folder) and, within each, in every resolution
// variant of the running device: a device suffix before the extension
// (bag-ipad.png) or a device sub-folder. Results are cached until the purge,
// and so are misses, so that a missing picture asks the disk once:
// forgetMissingFiles (called when a download or a pack's unpacking ends, and
// by every change of the search settings) lets them be looked for again. The
// game's check before it shows a resource tests a path found before once
// more, to see that the file is still there.
//
// Names from outside (server data, downloads, map entries) are refused when
// they are empty, hold a NUL byte, start with "~" or have a ".." component; a
// name is never looked up relative to the process's working folder. Absolute
// names are taken as already resolved, but only inside the folders this object
// resolves into: the bundle, the absolute search paths and the user's library,
// documents and caches folders. A refused name resolves to nothing (nil, or ""
// where a lookup answers a path in any case).
//
// One shared object serves the main thread and the texture loader's queue; a
// lock guards its settings and caches.

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/support/VxCacheValue.h"
#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// How resolution variants are formed.
inline constexpr int kVxSearchSuffix = 0;     // a suffix before the extension
inline constexpr int kVxSearchDirectory = 1;  // a device sub-folder

// The user's folders addSearchPathDirectory can add.
enum class VxSearchPathDirectory { Library, Documents, Caches };

class VxFileUtils : public platform::Object {
 public:
  VxFileUtils() = default;

  // The shared object, made on first use (safe when several threads ask at
  // once); it lives until the process ends.
  static VxFileUtils* sharedFileUtils();

  // The bundle, empty caches, the device suffixes and sub-folders, one empty
  // search path (the bundle), suffix mode, and the variant order of the
  // running device.
  virtual bool init();

  // ---- Resolution ----

  // The full path of the first existing variant, or nothing; `type` (when
  // given) receives the resolution type of the variant found.
  std::optional<std::string> fullPathForFilename(const std::string& filename, vxResolutionType* type);
  std::optional<std::string> fullPathForFilename(const std::string& filename);
  // The same, but a name found nowhere comes back unchanged ("" when refused).
  std::string fullPathFromRelativePath(const std::string& relPath, vxResolutionType* type);
  std::string fullPathFromRelativePath(const std::string& relPath);
  // The full path without resolution variants, or nothing.
  std::optional<std::string> fullPathForFilenameIgnoringResolutions(const std::string& filename);
  // The same, but a name found nowhere comes back unchanged ("" when refused).
  std::string fullPathFromRelativePathIgnoringResolutions(const std::string& relPath);

  // For an absolute directory (inside the folders above), the directory
  // joined with the file name (and the type as extension) when that file
  // exists; for a relative one, the bundle's file of that name in that
  // sub-folder. Nothing otherwise.
  std::optional<std::string> pathForResource(const std::string& name, const std::optional<std::string>& type,
                                             const std::string& directory);
  // The suffix variant of `path` ("a.b.png" with "-hd" is "a.b-hd.png",
  // "map.pvr.gz" with "-ipad" is "map-ipad.pvr.gz"; a base name that already
  // holds the suffix is kept) when that file exists: tested directly for an
  // absolute path, in the bundle for a relative one.
  std::optional<std::string> getPathForFilename(const std::string& path, const std::string& suffix);
  // The directory variant: the bundle's (or an absolute search path's) file of
  // the name's last component in searchPath/folder-of-name/resourceDirectory.
  std::optional<std::string> getPathForFilename(const std::string& filename, const std::string& resourceDirectory,
                                                const std::string& searchPath);
  // The resolution type of the first device key (in the dictionary's order)
  // whose value is `value`; kVxResolutionUnknown when none.
  vxResolutionType resolutionTypeForKey(const std::string& value, const platform::Dict& dictionary) const;

  // Whether the suffixed variant of a name exists.
  bool fileExistsAtPath(const std::string& relPath, const std::string& suffix);
  bool iPhoneRetinaDisplayFileExistsAtPath(const std::string& relPath);
  bool iPadFileExistsAtPath(const std::string& relPath);
  bool iPadRetinaDisplayFileExistsAtPath(const std::string& relPath);

  // ---- Suffix removal ----

  // `path` without any occurrence of `suffix` in its last component; `path`
  // itself for an empty suffix; nothing when the last component lacks it.
  std::optional<std::string> removeSuffix(const std::string& suffix, const std::string& path) const;
  // The first result of removeSuffix over the suffixes of the variant order,
  // or the path itself; cached.
  std::string removeSuffixFromFile(const std::string& path);
  // The path with redundant separators and "." removed, ".." resolved in
  // absolute paths and a leading "~" expanded; in suffix mode then without
  // its device suffix. Texture keys are made with it.
  std::string standarizePath(const std::string& path);

  // ---- Settings ----

  // The suffixes of "iphonehd", "ipad" and "ipadhd". The caches are kept.
  void setiPhoneRetinaDisplaySuffix(const std::string& suffix);
  // Older class-level name of setiPhoneRetinaDisplaySuffix on the shared object.
  static void setRetinaDisplaySuffix(const std::string& suffix) {
    sharedFileUtils()->setiPhoneRetinaDisplaySuffix(suffix);
  }
  void setiPadSuffix(const std::string& suffix);
  void setiPadRetinaDisplaySuffix(const std::string& suffix);
  // Whether phone variants are tried on a pad; a change rebuilds the order.
  void setEnableiPhoneResourcesOniPad(bool enable);
  bool isEnablediPhoneResourcesOniPad() const;
  void setEnableFallbackSuffixes(bool enable) { setEnableiPhoneResourcesOniPad(enable); }
  // Refills the variant order for the running device ("default" last).
  void buildSearchResolutionsOrder();
  // Reads a property list {"metadata": {"version": 1}, "filenames": {...}}
  // found with fullPathForFilenameIgnoringResolutions and keeps its renaming
  // table; anything else leaves the table as it was.
  void loadFilenameLookupDictionaryFromFile(const std::string& filename);
  // Empties the caches, the misses among them.
  void purgeCachedEntries();
  // Forgets only the names found missing, so that files that have just been
  // written (a finished download, an unpacked pack) are found.
  void forgetMissingFiles();

  std::filesystem::path bundle() const;
  void setBundle(const std::filesystem::path& bundle);
  platform::Dict directoriesDict() const;
  void setDirectoriesDict(const platform::Dict& directories);
  platform::Dict suffixesDict() const;
  void setSuffixesDict(const platform::Dict& suffixes);
  std::vector<std::string> searchResolutionsOrder() const;
  void setSearchResolutionsOrder(const std::vector<std::string>& order);
  std::vector<std::string> searchPath() const;
  void setSearchPath(const std::vector<std::string>& searchPath);
  platform::Dict filenameLookup() const;
  void setFilenameLookup(const platform::Dict& lookup);
  int searchMode() const;
  void setSearchMode(int mode);

  // ---- Search paths and the game's resources ----

  // Appends a search path unless it is empty, refused, or already present
  // (compared in upper case); creates an absolute one when nothing exists
  // there. A relative search path is a bundle sub-folder.
  void addSearchPath(const std::string& path);
  // The user's folder of that kind (and a sub-folder in it), added with
  // addSearchPath.
  void addSearchPathDirectory(VxSearchPathDirectory directory);
  void addSearchPathDirectory(VxSearchPathDirectory directory, const std::string& target);
  // Creates an absolute folder (with its parents) when nothing is there.
  void checkDirectory(const std::string& path);

  // Whether the resource exists, as a file or a folder, in some search path
  // and variant: checkHasTarget of the shared object.
  static bool hasFilePathByTarget(const std::string& target);
  bool checkHasTarget(const std::string& target);
  // The first existing variant over the search paths, or the name unchanged
  // ("" when refused); never renamed. A hit is remembered until the purge, a
  // miss until the misses are forgotten.
  std::string fullPathFromSearchPath(const std::string& target);
  // The variant tests of that search: a suffix variant, and a sub-folder
  // variant with the sub-folder before the name's folder.
  std::optional<std::string> getGamePathForSuffix(const std::string& path, const std::string& suffix);
  std::optional<std::string> getGamePathForDirectory(const std::string& path, const std::string& directory);
  // The bundle's file of that name (and type) in that sub-folder.
  std::optional<std::string> gamePathResource(const std::string& name, const std::optional<std::string>& type,
                                              const std::string& directory);

 private:
  std::optional<std::string> fullPathForFilenameLocked(const std::string& filename, vxResolutionType* type);
  std::optional<std::string> fullPathIgnoringResolutionsLocked(const std::string& filename);
  std::optional<std::string> bundleLookup(const std::string& relative) const;
  std::optional<std::string> existingAbsolute(const std::string& path) const;
  bool isAllowedAbsolute(const std::string& path) const;
  std::optional<std::string> renamed(const std::string& name) const;
  std::string suffixForKey(const std::string& key) const;
  std::string directoryForKey(const std::string& key) const;
  void buildSearchResolutionsOrderLocked();
  std::string removeSuffixFromFileLocked(const std::string& path);
  void forgetMissingFilesLocked();
  // Remembers a miss; the set starts again when it is full, so that names
  // that come from outside cannot grow it without bound.
  static void rememberMissing(std::unordered_set<std::string>& missing, const std::string& name);
  // The most names one set of misses, or the game resources found, holds.
  static constexpr std::size_t kMostNamesKept = 4096;

  // Guards everything below; recursive because operations build on each other.
  mutable std::recursive_mutex mutex_;
  std::filesystem::path bundle_;
  std::unordered_map<std::string, Ref<VxCacheValue>> fullPathCache_;
  std::unordered_map<std::string, std::string> fullPathNoResolutionsCache_;
  std::unordered_map<std::string, std::string> removeSuffixCache_;
  // Names looked for and not found, one set per kind of lookup.
  std::unordered_set<std::string> missing_;
  std::unordered_set<std::string> missingNoResolutions_;
  std::unordered_set<std::string> missingInSearchPath_;
  // The game resources found by fullPathFromSearchPath, by name, until the
  // purge (or until checkHasTarget finds the file gone).
  std::unordered_map<std::string, std::string> foundInSearchPath_;
  platform::Dict directoriesDict_;
  platform::Dict suffixesDict_;
  platform::Dict filenameLookup_;
  std::vector<std::string> searchResolutionsOrder_;
  std::vector<std::string> searchPath_;
  int searchMode_ = kVxSearchSuffix;
  bool enableiPhoneResourcesOniPad_ = false;
};

// Reads the whole file at `path` into a new buffer (released with free) and
// answers its length; -1 with *buffer null when the file cannot be opened, is
// not a regular file, is larger than 2^31 - 1 bytes, or cannot be read whole.
std::int32_t vxReadWholeFile(const char* path, unsigned char** buffer);
