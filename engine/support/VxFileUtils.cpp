/*
 * Turns resource names into full paths by trying device variants of a name in a list of search
 * folders, and reads whole files into memory. A lookup checks the name, asks the caches of earlier
 * hits and misses, then walks the search folders and, within a folder, the device keys in order,
 * until a candidate exists in the bundle or another permitted folder. The settings, caches and key
 * order share mutex_, which locked methods take again through the methods they call, so it has to
 * be a lock the owning thread may re-enter. The helpers that take no lock themselves expect the
 * caller to hold it. Changing a setting drops the remembered misses, while paths already found
 * stay cached until purgeCachedEntries.
 */
#include "engine/support/VxFileUtils.h"

#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "engine/support/VxConfiguration.h"
#include "platform/foundation/FileLocations.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/PropertyList.h"

namespace fs = std::filesystem;

namespace {

// The seven device keys and the resolution type each stands for.
struct DeviceKey {
  // The name used in searchResolutionsOrder_ and as the key in both suffixesDict_ and
  // directoriesDict_.
  const char* key;
  vxResolutionType type;
  // A starting value: init copies it into suffixesDict_, where the setters can replace it, so
  // lookups read the dictionary and not this table.
  const char* suffix;
  const char* directory;
};
// "iphone" and "default" share the empty suffix but have different directories, so the two search
// modes can report different types for the same plain file.
constexpr DeviceKey kDeviceKeys[] = {
    {"ipad", kVxResolutionPad, "-ipad", "resources-ipad"},
    {"ipadhd", kVxResolutionPadRetina, "-ipadhd", "resources-ipadhd"},
    {"iphone", kVxResolutionPhone, "", "resources-iphone"},
    {"iphonehd", kVxResolutionPhoneRetina, "-hd", "resources-iphonehd"},
    {"iphone5", kVxResolutionPhoneTall, "-iphone5", "resources-iphone5"},
    {"iphone5hd", kVxResolutionPhoneTallRetina, "-iphone5hd", "resources-iphone5hd"},
    {"default", kVxResolutionUnknown, "", ""},
};

bool isAbsolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

// Whether a name may be looked up: a relative one by the shared rules for
// names from outside; an absolute one, judged later against the folders this
// object resolves into, only may not hold a NUL byte or a ".." component.
bool isAcceptableName(std::string_view name) {
  if (!isAbsolute(name)) return platform::isAcceptableRelativeName(name);
  return name.find('\0') == std::string_view::npos && !platform::hasParentComponent(name);
}

// The suffix variant's name: the suffix goes before the extension, before
// both parts of a double extension ending in "vxz" or "gz"; a base name that
// already holds the suffix is kept.
std::string suffixedName(const std::string& path, const std::string& suffix) {
  // With no suffix the variant is the plain file itself, as for the "iphone" and "default" keys at
  // their starting values.
  if (suffix.empty()) return path;
  std::string base = platform::deletingPathExtension(path);
  // Looks at the last component alone, so a folder name holding the suffix does not count. The
  // match is a plain substring: with "-hd", "sky-hdr.png" is taken to hold the suffix already and
  // is returned as it is.
  if (platform::lastPathComponent(base).find(suffix) != std::string::npos) return path;
  std::string extension = platform::pathExtension(path);
  if (extension == "vxz" || extension == "gz") {
    // For "maps/one.tmx.gz" and "-hd" the inner extension is "tmx", so the result is
    // "maps/one-hd.tmx.gz". A single extension, as in "one.gz", has no inner part and gives
    // "one-hd.gz".
    const std::string inner = platform::pathExtension(base);
    if (!inner.empty()) {
      extension = inner + "." + extension;
      base = platform::deletingPathExtension(base);
    }
  }
  return platform::appendingPathExtension(base + suffix, extension);
}

bool pathExists(const fs::path& path) {
  // The error_code overload turns a failed query, such as a folder that may not be read, into "not
  // there" instead of an exception.
  std::error_code ec;
  return fs::exists(path, ec);
}

std::string upperCased(std::string text) {
  // The cast matters for bytes above 127: where char is signed they are negative, and std::toupper
  // has undefined behaviour for negative values other than EOF.
  for (auto& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

}  // namespace

// ---- Creation ----

VxFileUtils* VxFileUtils::sharedFileUtils() {
  static VxFileUtils* const instance = [] {
    auto made = make<VxFileUtils>();
    made->init();
    return made.detach();  // lives as long as the process
  }();
  return instance;
}

bool VxFileUtils::init() {
  std::lock_guard lock(mutex_);
  bundle_ = platform::FileLocations::shared().bundleRoot();
  fullPathCache_.clear();
  fullPathNoResolutionsCache_.clear();
  removeSuffixCache_.clear();
  forgetMissingFilesLocked();
  suffixesDict_.clear();
  directoriesDict_.clear();
  for (const auto& key : kDeviceKeys) {
    suffixesDict_[key.key] = key.suffix;
    directoriesDict_[key.key] = key.directory;
  }
  filenameLookup_.clear();
  // The single empty entry stands for the bundle root: a name joined to it stays relative and so
  // goes to the bundle lookup.
  searchPath_.assign(1, "");
  searchMode_ = kVxSearchSuffix;
  enableiPhoneResourcesOniPad_ = false;
  // Has to follow the reset of enableiPhoneResourcesOniPad_, which it reads. The order reflects
  // the device profile and content scale at this moment; if they change later,
  // buildSearchResolutionsOrder must be called again.
  buildSearchResolutionsOrderLocked();
  return true;
}

// ---- Helpers ----

bool VxFileUtils::isAllowedAbsolute(const std::string& path) const {
  // Reads bundle_ and searchPath_ without locking, so the caller must hold mutex_.
  if (!isAbsolute(path) || !isAcceptableName(path)) return false;
  const fs::path candidate(path);
  const auto inside = [&candidate](const fs::path& root) {
    if (root.empty() || !root.is_absolute()) return false;
    // Compares whole components, not letters: with the root "/data/app", "/data/app/img/a.png"
    // gives "img/a.png" and goes on, while "/data/apple/a.png" gives "../apple/a.png" and is
    // refused by the next test. joinInside then has the last word on the remainder.
    const auto relative = candidate.lexically_normal().lexically_relative(root.lexically_normal());
    if (relative.empty() || *relative.begin() == "..") return false;
    return platform::FileLocations::joinInside(root, relative.string()).has_value();
  };
  if (inside(bundle_)) return true;
  for (const auto& search : searchPath_) {
    // Relative entries are skipped because they are looked up below the bundle, which was tested
    // first.
    if (isAbsolute(search) && inside(fs::path(search))) return true;
  }
  // These three folders are permitted even when they are not in the search path.
  auto& locations = platform::FileLocations::shared();
  return inside(locations.libraryDir()) || inside(locations.documentsDir()) || inside(locations.cachesDir());
}

// A name that is not there is a miss wherever it would lie: existence is
// tested first, so that a miss (a frame sequence's end, a resolution variant
// the device has none of) costs one test rather than resolving the links
// along the paths of every allowed folder.
std::optional<std::string> VxFileUtils::existingAbsolute(const std::string& path) const {
  if (!pathExists(path) || !isAllowedAbsolute(path)) return std::nullopt;
  return path;
}

std::optional<std::string> VxFileUtils::bundleLookup(const std::string& relative) const {
  if (!isAcceptableName(relative)) return std::nullopt;
  // A cheap test on the plain join first, so that a missing variant, the common case while walking
  // the device keys, does not reach joinInside.
  if (!pathExists((bundle_ / relative).lexically_normal())) return std::nullopt;
  auto path = platform::FileLocations::joinInside(bundle_, relative);
  // Tests again because the path returned is the one joinInside answered, not the plain join
  // tested above.
  if (!path || !pathExists(*path)) return std::nullopt;
  return path->string();
}

// Maps a requested name through filenameLookup_. A name without a string entry comes back
// unchanged; nullopt means the entry's target was refused, and the lookups then fail at once
// without remembering a miss.
std::optional<std::string> VxFileUtils::renamed(const std::string& name) const {
  const auto* entry = filenameLookup_.if_contains(name);
  if (entry == nullptr || !entry->is_string()) return name;
  std::string target(entry->as_string());
  // The table is data: its names obey the rules of any other name.
  if (!isAcceptableName(target)) return std::nullopt;
  return target;
}

// An unknown key or a value that is not a string gives "", so such a key in the search order
// behaves like "default" and tries the plain name.
std::string VxFileUtils::suffixForKey(const std::string& key) const {
  const auto* value = suffixesDict_.if_contains(key);
  return value != nullptr && value->is_string() ? std::string(value->as_string()) : std::string();
}

// An empty answer means no resource sub-folder; unknown keys and values that are not strings end
// up there too.
std::string VxFileUtils::directoryForKey(const std::string& key) const {
  const auto* value = directoriesDict_.if_contains(key);
  return value != nullptr && value->is_string() ? std::string(value->as_string()) : std::string();
}

// ---- Resolution ----

std::optional<std::string> VxFileUtils::fullPathForFilename(const std::string& filename, vxResolutionType* type) {
  std::lock_guard lock(mutex_);
  return fullPathForFilenameLocked(filename, type);
}

std::optional<std::string> VxFileUtils::fullPathForFilename(const std::string& filename) {
  return fullPathForFilename(filename, nullptr);
}

// Expects mutex_ to be held. On a retina phone in suffix mode with the starting tables, "hero.png"
// is tried in a search folder as "hero-hd.png" for "iphonehd", then as "hero.png" for "iphone" and
// again for "default", before the next folder has its turn.
std::optional<std::string> VxFileUtils::fullPathForFilenameLocked(const std::string& filename,
                                                                  vxResolutionType* type) {
  // Set before the first exit so that a caller's variable is defined on failure. An absolute name
  // also reports kVxResolutionUnknown, since no variant was chosen for it.
  if (type != nullptr) *type = kVxResolutionUnknown;
  if (isAbsolute(filename)) {
    // Already resolved: no existence test, nothing cached.
    if (!isAllowedAbsolute(filename)) return std::nullopt;
    return filename;
  }
  if (!isAcceptableName(filename)) return std::nullopt;
  // The key is the name as asked for, before renaming, so a hit skips the lookup table, the
  // folders and the existence test.
  if (auto cached = fullPathCache_.find(filename); cached != fullPathCache_.end()) {
    if (type != nullptr) *type = cached->second->resolutionType();
    return cached->second->fullpath();
  }
  if (missing_.contains(filename)) return std::nullopt;
  const auto name = renamed(filename);
  if (!name) return std::nullopt;

  // Folders are the outer loop, so an earlier folder wins over a better variant: a plain
  // "hero.png" in the first folder is chosen before "hero-hd.png" in the second.
  for (const auto& search : searchPath_) {
    for (const auto& key : searchResolutionsOrder_) {
      std::optional<std::string> found;
      vxResolutionType foundType = kVxResolutionUnknown;
      if (searchMode_ == kVxSearchSuffix) {
        const auto suffix = suffixForKey(key);
        found = getPathForFilename(platform::appendingPathComponent(search, *name), suffix);
        // The type is derived from the suffix text and not from the key, so keys with equal
        // suffixes report the same type.
        foundType = resolutionTypeForKey(suffix, suffixesDict_);
      } else {
        const auto directory = directoryForKey(key);
        // The search folder is passed separately because the resource directory goes after the
        // folder part of the name, not directly after the search folder.
        found = getPathForFilename(*name, directory, search);
        foundType = resolutionTypeForKey(directory, directoriesDict_);
      }
      if (found) {
        auto value = make<VxCacheValue>();
        value->initWithFullPath(*found, foundType);
        fullPathCache_[filename] = value;
        if (type != nullptr) *type = foundType;
        return found;
      }
    }
  }
  // Reached when no folder and key gave a file. From then on the name fails without touching the
  // disk, so a file created later is not seen until the misses are forgotten, by
  // forgetMissingFiles or by a changed setting.
  rememberMissing(missing_, filename);
  return std::nullopt;
}

std::string VxFileUtils::fullPathFromRelativePath(const std::string& relPath, vxResolutionType* type) {
  std::lock_guard lock(mutex_);
  if (auto found = fullPathForFilenameLocked(relPath, type)) return *found;
  // On a miss an acceptable relative name comes back as it was given, and a refused one gives "".
  // A caller tells success from a miss by whether the answer is absolute.
  return !isAbsolute(relPath) && isAcceptableName(relPath) ? relPath : std::string();
}

std::string VxFileUtils::fullPathFromRelativePath(const std::string& relPath) {
  return fullPathFromRelativePath(relPath, nullptr);
}

std::optional<std::string> VxFileUtils::fullPathForFilenameIgnoringResolutions(const std::string& filename) {
  std::lock_guard lock(mutex_);
  return fullPathIgnoringResolutionsLocked(filename);
}

// Expects mutex_ to be held. Device keys are left out, but renaming and the search folders still
// apply. It keeps its own hit and miss caches, because the same name can resolve to a variant in
// the other lookup and to the plain file here.
std::optional<std::string> VxFileUtils::fullPathIgnoringResolutionsLocked(const std::string& filename) {
  if (isAbsolute(filename)) {
    if (!isAllowedAbsolute(filename)) return std::nullopt;
    return filename;
  }
  if (!isAcceptableName(filename)) return std::nullopt;
  if (auto cached = fullPathNoResolutionsCache_.find(filename); cached != fullPathNoResolutionsCache_.end()) {
    return cached->second;
  }
  if (missingNoResolutions_.contains(filename)) return std::nullopt;
  const auto name = renamed(filename);
  if (!name) return std::nullopt;
  for (const auto& search : searchPath_) {
    const auto path = platform::appendingPathComponent(search, *name);
    // An absolute path is tested where it is; a relative one only in the
    // bundle, never in the working folder.
    auto found = isAbsolute(path) ? existingAbsolute(path)
                                  : pathForResource(platform::lastPathComponent(path), std::nullopt, platform::deletingLastPathComponent(path));
    if (found) {
      fullPathNoResolutionsCache_[filename] = *found;
      return found;
    }
  }
  rememberMissing(missingNoResolutions_, filename);
  return std::nullopt;
}

std::string VxFileUtils::fullPathFromRelativePathIgnoringResolutions(const std::string& relPath) {
  std::lock_guard lock(mutex_);
  if (auto found = fullPathIgnoringResolutionsLocked(relPath)) return *found;
  return !isAbsolute(relPath) && isAcceptableName(relPath) ? relPath : std::string();
}

// Finds one exact file without variants or caches. Without a type the name must already carry its
// extension. An absolute directory is checked against the permitted folders; a relative or empty
// one is looked up below the bundle.
std::optional<std::string> VxFileUtils::pathForResource(const std::string& name,
                                                        const std::optional<std::string>& type,
                                                        const std::string& directory) {
  std::lock_guard lock(mutex_);
  if (!isAcceptableName(name)) return std::nullopt;
  const auto file = type ? platform::appendingPathExtension(name, *type) : name;
  if (isAbsolute(directory)) return existingAbsolute(platform::appendingPathComponent(directory, file));
  if (!directory.empty() && !isAcceptableName(directory)) return std::nullopt;
  return bundleLookup(platform::appendingPathComponent(directory, file));
}

std::optional<std::string> VxFileUtils::getPathForFilename(const std::string& path, const std::string& suffix) {
  std::lock_guard lock(mutex_);
  const auto variant = suffixedName(path, suffix);
  if (isAbsolute(path)) return existingAbsolute(variant);
  // The suffix alters the last component alone, so the folder can be taken from the path as given.
  return pathForResource(platform::lastPathComponent(variant), std::nullopt, platform::deletingLastPathComponent(path));
}

std::optional<std::string> VxFileUtils::getPathForFilename(const std::string& filename,
                                                           const std::string& resourceDirectory,
                                                           const std::string& searchPath) {
  std::lock_guard lock(mutex_);
  if (!isAcceptableName(filename)) return std::nullopt;
  // For "sprites/hero.png", the directory "resources-iphonehd" and the search path "dlc" the
  // folder is "dlc/sprites/resources-iphonehd".
  const auto folder = platform::appendingPathComponent(platform::appendingPathComponent(searchPath, platform::deletingLastPathComponent(filename)), resourceDirectory);
  return pathForResource(platform::lastPathComponent(filename), std::nullopt, folder);
}

// Finds the device type backwards, from a suffix or directory to the key that holds it. When
// several keys hold the same value, the first in the dictionary's iteration order that is a known
// device key decides, as with "" for "iphone" and "default". No match gives kVxResolutionUnknown.
vxResolutionType VxFileUtils::resolutionTypeForKey(const std::string& value,
                                                   const platform::Dict& dictionary) const {
  for (const auto& entry : dictionary) {
    if (!entry.value().is_string() || entry.value().as_string() != value) continue;
    for (const auto& key : kDeviceKeys) {
      if (entry.key() == key.key) return key.type;
    }
  }
  return kVxResolutionUnknown;
}

bool VxFileUtils::fileExistsAtPath(const std::string& relPath, const std::string& suffix) {
  std::lock_guard lock(mutex_);
  if (isAbsolute(relPath)) return getPathForFilename(relPath, suffix).has_value();
  // Looks for the plain file in the bundle first. If it is there, the variant is tested beside it
  // by absolute path; if not, the relative name is tried, so a variant can be found without its
  // plain file. The search path, the renaming table and the caches play no part.
  const auto plain = pathForResource(platform::lastPathComponent(relPath), std::nullopt, platform::deletingLastPathComponent(relPath));
  return getPathForFilename(plain ? *plain : relPath, suffix).has_value();
}

bool VxFileUtils::iPhoneRetinaDisplayFileExistsAtPath(const std::string& relPath) {
  std::lock_guard lock(mutex_);
  // Takes the suffix from suffixesDict_, so a suffix changed by a setter is honoured here and in
  // the two iPad tests below. The outer lock keeps the suffix from changing between reading it and
  // testing the file.
  return fileExistsAtPath(relPath, suffixForKey("iphonehd"));
}

bool VxFileUtils::iPadFileExistsAtPath(const std::string& relPath) {
  std::lock_guard lock(mutex_);
  return fileExistsAtPath(relPath, suffixForKey("ipad"));
}

bool VxFileUtils::iPadRetinaDisplayFileExistsAtPath(const std::string& relPath) {
  std::lock_guard lock(mutex_);
  return fileExistsAtPath(relPath, suffixForKey("ipadhd"));
}

// ---- Suffix removal ----

std::optional<std::string> VxFileUtils::removeSuffix(const std::string& suffix, const std::string& path) const {
  // An empty suffix counts as removed with the path unchanged, which makes
  // removeSuffixFromFileLocked stop at the first key that has none.
  if (suffix.empty()) return path;
  const auto slash = path.rfind('/');
  // Cutting starts after the last slash, so folder names keep the suffix text.
  const auto start = slash == std::string::npos ? 0 : slash + 1;
  std::string component = path.substr(start);
  if (component.find(suffix) == std::string::npos) return std::nullopt;
  // Removes repeated suffixes going forward: with "-hd", "a-hd-hd.png" becomes "a.png". The search
  // resumes at the cut, so a suffix formed by joining the two sides stays: "--hdhd" becomes "-hd".
  for (auto at = component.find(suffix); at != std::string::npos; at = component.find(suffix, at)) {
    component.erase(at, suffix.size());
  }
  return path.substr(0, start) + component;
}

std::string VxFileUtils::removeSuffixFromFile(const std::string& path) {
  std::lock_guard lock(mutex_);
  return removeSuffixFromFileLocked(path);
}

std::string VxFileUtils::removeSuffixFromFileLocked(const std::string& path) {
  if (auto cached = removeSuffixCache_.find(path); cached != removeSuffixCache_.end()) return cached->second;
  std::string result = path;
  // The first key whose suffix can be removed ends the loop, so at most one kind is stripped. With
  // the starting tables on a retina phone "hero-hd.png" becomes "hero.png", while "hero-ipad.png"
  // stays, because the loop ends at the empty suffix of "iphone".
  for (const auto& key : searchResolutionsOrder_) {
    if (auto stripped = removeSuffix(suffixForKey(key), path)) {
      result = *stripped;
      break;
    }
  }
  removeSuffixCache_[path] = result;
  return result;
}

// Cleans a path as text, without asking the disk, and in suffix mode also strips the device
// suffix. On a retina phone with the starting tables "/a/./b/../hero-hd.png" first becomes
// "/a/hero-hd.png" and then "/a/hero.png".
std::string VxFileUtils::standarizePath(const std::string& path) {
  std::string text = path;
  // Expands "~" and "~/x" alone; a form such as "~user/x" is left as it is. So is the tilde when
  // HOME is unset or not absolute.
  if (!text.empty() && text.front() == '~' && (text.size() == 1 || text[1] == '/')) {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
      text = std::string(home) + text.substr(1);
    }
  }
  const bool absolute = isAbsolute(text);
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The bound includes the size so that a start just past a trailing slash still yields a valid,
  // empty part, which is skipped. The start then moves beyond the size and the loop ends.
  while (start <= text.size()) {
    auto end = text.find('/', start);
    if (end == std::string::npos) end = text.size();
    std::string part = text.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // ".." is resolved in absolute paths only; in a relative name it stays,
    // and the lookup refuses the name.
    if (part == ".." && absolute) {
      // Going above the root has no effect: "/../a" gives "/a".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  std::string result = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) result += '/';
    result += parts[i];
  }
  // A text that cancels out, such as "./", becomes "."; an empty text stays empty.
  if (result.empty() && !text.empty()) result = ".";

  // The work above uses local values; the lock is needed from here on for the search mode, the key
  // order and the suffix cache.
  std::lock_guard lock(mutex_);
  if (searchMode_ == kVxSearchSuffix) return removeSuffixFromFileLocked(result);
  return result;
}

// ---- Settings ----

void VxFileUtils::setiPhoneRetinaDisplaySuffix(const std::string& suffix) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  suffixesDict_["iphonehd"] = suffix;
}

void VxFileUtils::setiPadSuffix(const std::string& suffix) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  suffixesDict_["ipad"] = suffix;
}

void VxFileUtils::setiPadRetinaDisplaySuffix(const std::string& suffix) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  suffixesDict_["ipadhd"] = suffix;
}

void VxFileUtils::setEnableiPhoneResourcesOniPad(bool enable) {
  std::lock_guard lock(mutex_);
  // An unchanged value leaves the remembered misses and the current key order alone.
  if (enable == enableiPhoneResourcesOniPad_) return;
  enableiPhoneResourcesOniPad_ = enable;
  // Rebuilding replaces the whole order, including one given through setSearchResolutionsOrder.
  buildSearchResolutionsOrderLocked();
}

bool VxFileUtils::isEnablediPhoneResourcesOniPad() const {
  std::lock_guard lock(mutex_);
  return enableiPhoneResourcesOniPad_;
}

void VxFileUtils::buildSearchResolutionsOrder() {
  std::lock_guard lock(mutex_);
  buildSearchResolutionsOrderLocked();
}

void VxFileUtils::buildSearchResolutionsOrderLocked() {
  forgetMissingFilesLocked();
  auto& order = searchResolutionsOrder_;
  order.clear();
  // Takes the configuration's own lock while mutex_ is held, so VxConfiguration must not call into
  // this class while holding its lock.
  switch (VxConfiguration::sharedConfiguration()->runningDevice()) {
    case kVxDevicePhone: order = {"iphone"}; break;
    case kVxDevicePhoneRetina: order = {"iphonehd", "iphone"}; break;
    case kVxDevicePhoneTall: order = {"iphone5", "iphone"}; break;
    // Keys run from the closest match to the most general, since the lookups take the first file
    // that exists.
    case kVxDevicePhoneTallRetina: order = {"iphone5hd", "iphonehd", "iphone5", "iphone"}; break;
    case kVxDevicePad:
      order = {"ipad"};
      // Phone resources are a fallback after the iPad's own, and just the two high-resolution
      // kinds are offered.
      if (enableiPhoneResourcesOniPad_) order.insert(order.end(), {"iphone5hd", "iphonehd"});
      break;
    case kVxDevicePadRetina:
      order = {"ipadhd", "ipad"};
      if (enableiPhoneResourcesOniPad_) order.insert(order.end(), {"iphone5hd", "iphonehd"});
      break;
    default: break;
  }
  // Comes last on every device, so the plain name is the final resort: with the starting suffixes
  // an iPad tries "hero-ipad.png" and then "hero.png". An unrecognised device has this key alone.
  order.emplace_back("default");
}

void VxFileUtils::loadFilenameLookupDictionaryFromFile(const std::string& filename) {
  std::lock_guard lock(mutex_);
  // Done before the lookup so that a table file created since an earlier miss is found. The lock
  // stays held until the new table is in place, so other threads cannot record misses under the
  // old one in between.
  forgetMissingFilesLocked();
  const auto path = fullPathIgnoringResolutionsLocked(filename);
  if (!path) return;
  const auto list = platform::readPropertyList(*path);
  if (!list) return;
  const auto& metadata = platform::get(*list, "metadata");
  // Just version 1 is accepted. This and the other early returns leave the table loaded before in
  // use.
  if (!metadata.is_object() || platform::intValue(platform::get(metadata, "version")) != 1) return;
  const auto& filenames = platform::get(*list, "filenames");
  if (!filenames.is_object()) return;
  // Replaces the former table as a whole; entries are not merged.
  filenameLookup_ = filenames.as_object();
}

// Drops found paths, stripped names and misses but keeps the settings. Needed after files move or
// settings change if names found earlier must be looked up afresh.
void VxFileUtils::purgeCachedEntries() {
  std::lock_guard lock(mutex_);
  fullPathCache_.clear();
  fullPathNoResolutionsCache_.clear();
  removeSuffixCache_.clear();
  foundInSearchPath_.clear();
  forgetMissingFilesLocked();
}

void VxFileUtils::forgetMissingFiles() {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
}

void VxFileUtils::forgetMissingFilesLocked() {
  missing_.clear();
  missingNoResolutions_.clear();
  missingInSearchPath_.clear();
}

void VxFileUtils::rememberMissing(std::unordered_set<std::string>& missing, const std::string& name) {
  // A full set is emptied rather than trimmed. Forgetting a miss costs one more search and cannot
  // change an answer for files that are still absent.
  if (missing.size() >= kMostNamesKept) missing.clear();
  missing.insert(name);
}

// Answers a copy, as the getters below do, so the caller can use it after the lock is released
// while another thread changes the setting.
fs::path VxFileUtils::bundle() const {
  std::lock_guard lock(mutex_);
  return bundle_;
}

// Paths found in the former bundle stay cached, so follow this with purgeCachedEntries when those
// names must come from the new one.
void VxFileUtils::setBundle(const fs::path& bundle) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  bundle_ = bundle;
}

platform::Dict VxFileUtils::directoriesDict() const {
  std::lock_guard lock(mutex_);
  return directoriesDict_;
}

void VxFileUtils::setDirectoriesDict(const platform::Dict& directories) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  directoriesDict_ = directories;
}

platform::Dict VxFileUtils::suffixesDict() const {
  std::lock_guard lock(mutex_);
  return suffixesDict_;
}

void VxFileUtils::setSuffixesDict(const platform::Dict& suffixes) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  suffixesDict_ = suffixes;
}

std::vector<std::string> VxFileUtils::searchResolutionsOrder() const {
  std::lock_guard lock(mutex_);
  return searchResolutionsOrder_;
}

// The given order holds until the next rebuild, which init, buildSearchResolutionsOrder and a
// changed iPad setting cause.
void VxFileUtils::setSearchResolutionsOrder(const std::vector<std::string>& order) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  searchResolutionsOrder_ = order;
}

std::vector<std::string> VxFileUtils::searchPath() const {
  std::lock_guard lock(mutex_);
  return searchPath_;
}

// Replaces the list as given; the duplicate test and the making of folders belong to
// addSearchPath. Absolute entries also widen what isAllowedAbsolute accepts.
void VxFileUtils::setSearchPath(const std::vector<std::string>& searchPath) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  searchPath_ = searchPath;
}

platform::Dict VxFileUtils::filenameLookup() const {
  std::lock_guard lock(mutex_);
  return filenameLookup_;
}

void VxFileUtils::setFilenameLookup(const platform::Dict& lookup) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  filenameLookup_ = lookup;
}

int VxFileUtils::searchMode() const {
  std::lock_guard lock(mutex_);
  return searchMode_;
}

// The lookups compare with kVxSearchSuffix alone, so any other value selects the search by
// directory.
void VxFileUtils::setSearchMode(int mode) {
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  searchMode_ = mode;
}

// ---- Search paths and the game's resources ----

void VxFileUtils::addSearchPath(const std::string& path) {
  if (path.empty()) return;
  // A relative search path is a bundle sub-folder and obeys the name rules.
  if (!isAbsolute(path) && !isAcceptableName(path)) return;
  if (path.find('\0') != std::string::npos) return;
  std::lock_guard lock(mutex_);
  forgetMissingFilesLocked();
  // Case is ignored when looking for duplicates: after "Maps", adding "maps" does nothing, and the
  // first spelling and its position stay.
  const auto upper = upperCased(path);
  for (const auto& existing : searchPath_) {
    if (upperCased(existing) == upper) return;
  }
  // Appended at the end, so folders added earlier take precedence. An absolute folder that does
  // not exist is then created.
  searchPath_.push_back(path);
  checkDirectory(path);
}

void VxFileUtils::addSearchPathDirectory(VxSearchPathDirectory directory) {
  addSearchPathDirectory(directory, "");
}

void VxFileUtils::addSearchPathDirectory(VxSearchPathDirectory directory, const std::string& target) {
  auto& locations = platform::FileLocations::shared();
  fs::path folder;
  switch (directory) {
    case VxSearchPathDirectory::Library: folder = locations.libraryDir(); break;
    case VxSearchPathDirectory::Documents: folder = locations.documentsDir(); break;
    case VxSearchPathDirectory::Caches: folder = locations.cachesDir(); break;
  }
  if (!target.empty()) {
    auto inside = platform::FileLocations::joinInside(folder, target);
    // A target that joinInside refuses adds nothing, rather than falling back to the parent
    // folder.
    if (!inside) return;
    folder = *inside;
  }
  addSearchPath(folder.string());
}

void VxFileUtils::checkDirectory(const std::string& path) {
  // Only absolute folders are made: a relative one would land in the working
  // folder. A folder that cannot be made is left missing; lookups there fail.
  if (!isAbsolute(path) || path.find('\0') != std::string::npos || pathExists(path)) return;
  platform::FileLocations::createDirectories(path);
}

bool VxFileUtils::hasFilePathByTarget(const std::string& target) {
  return sharedFileUtils()->checkHasTarget(target);
}

bool VxFileUtils::checkHasTarget(const std::string& target) {
  std::lock_guard lock(mutex_);
  // A path found before costs one existence test; a file gone from there
  // (a download folder emptied) is looked for again.
  if (auto found = foundInSearchPath_.find(target); found != foundInSearchPath_.end()) {
    if (pathExists(found->second)) return true;
    // The stale entry has to go before the search below, because fullPathFromSearchPath answers
    // from this same map without testing the file.
    foundInSearchPath_.erase(found);
  }
  // A name found nowhere comes back relative (or refused as ""): it counts as
  // missing instead of being tested in the working folder.
  const auto path = fullPathFromSearchPath(target);
  // The existence test is still needed for absolute targets, which come back unchanged when
  // nothing was found.
  return isAbsolute(path) && existingAbsolute(path).has_value();
}

// Searches like fullPathForFilename but without the renaming table and with its own caches. It
// answers the path found, the target itself when nothing was found, or "" for a refused name, so a
// non-empty answer is no proof that the file exists.
std::string VxFileUtils::fullPathFromSearchPath(const std::string& target) {
  std::lock_guard lock(mutex_);
  if (!isAbsolute(target) && !isAcceptableName(target)) return "";
  if (isAbsolute(target) && !isAllowedAbsolute(target)) return "";
  if (auto found = foundInSearchPath_.find(target); found != foundInSearchPath_.end()) return found->second;
  if (missingInSearchPath_.contains(target)) return target;
  for (const auto& search : searchPath_) {
    const auto candidate = platform::appendingPathComponent(search, target);
    for (const auto& key : searchResolutionsOrder_) {
      auto found = searchMode_ == kVxSearchSuffix ? getGamePathForSuffix(candidate, suffixForKey(key))
                                                  : getGamePathForDirectory(candidate, directoryForKey(key));
      if (found) {
        // Bounded as the misses are: the names come from outside.
        if (foundInSearchPath_.size() >= kMostNamesKept) foundInSearchPath_.clear();
        foundInSearchPath_[target] = *found;
        return *found;
      }
    }
  }
  rememberMissing(missingInSearchPath_, target);
  return target;
}

std::optional<std::string> VxFileUtils::getGamePathForSuffix(const std::string& path, const std::string& suffix) {
  std::lock_guard lock(mutex_);
  const auto variant = suffixedName(path, suffix);
  // Absolute candidates come from absolute search folders and are tested where they lie; relative
  // ones go to the bundle.
  if (isAbsolute(path)) return existingAbsolute(variant);
  return gamePathResource(platform::lastPathComponent(variant), std::nullopt, platform::deletingLastPathComponent(path));
}

std::optional<std::string> VxFileUtils::getGamePathForDirectory(const std::string& path,
                                                                const std::string& directory) {
  std::lock_guard lock(mutex_);
  if (isAbsolute(path)) {
    // The resource directory goes right before the file name: "/dl/sprites/hero.png" with
    // "resources-iphonehd" is tested as "/dl/sprites/resources-iphonehd/hero.png".
    return existingAbsolute(platform::appendingPathComponent(platform::appendingPathComponent(platform::deletingLastPathComponent(path), directory), platform::lastPathComponent(path)));
  }
  // In the bundle the resource directory goes in front instead: "sprites/hero.png" becomes
  // "resources-iphonehd/sprites/hero.png". getPathForFilename orders these parts differently, so
  // the two lookups expect different folder layouts.
  return gamePathResource(platform::lastPathComponent(path), std::nullopt, platform::appendingPathComponent(directory, platform::deletingLastPathComponent(path)));
}

// Looks in the bundle alone. The two callers above deal with absolute paths themselves before
// coming here.
std::optional<std::string> VxFileUtils::gamePathResource(const std::string& name,
                                                         const std::optional<std::string>& type,
                                                         const std::string& directory) {
  std::lock_guard lock(mutex_);
  if (!isAcceptableName(name)) return std::nullopt;
  if (!directory.empty() && !isAcceptableName(directory)) return std::nullopt;
  return bundleLookup(platform::appendingPathComponent(directory, type ? platform::appendingPathExtension(name, *type) : name));
}

// ---- Whole files ----

std::int32_t vxReadWholeFile(const char* path, unsigned char** buffer) {
  // On success the caller owns the malloc'd buffer and must release it with free. Failure gives
  // -1, with the caller's pointer set to null if there is one. An empty file gives 0 and a
  // non-null buffer, so test the result for -1 and not for 0.
  if (buffer == nullptr) return -1;
  *buffer = nullptr;
  if (path == nullptr) return -1;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return -1;
  struct stat info {};
  // Asks about the open file and not the path, so the size belongs to the file being read even if
  // the path is replaced meanwhile. Folders and devices are refused, as their size does not tell
  // how much can be read.
  const bool regular = ::fstat(::fileno(file), &info) == 0 && S_ISREG(info.st_mode);
  // The upper limit, 2147483647 bytes, is what the 32-bit result can carry, so the cast at the end
  // loses nothing.
  if (!regular || info.st_size < 0 || info.st_size > INT32_MAX) {
    std::fclose(file);
    return -1;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  // malloc(0) may answer null, which would look like a lack of memory, so an empty file gets one
  // byte.
  auto* bytes = static_cast<unsigned char*>(std::malloc(size > 0 ? size : 1));
  // A file that shrank after fstat gives a short read and fails. Both failures share this branch,
  // since free accepts null.
  if (bytes == nullptr || std::fread(bytes, 1, size, file) != size) {
    std::free(bytes);
    std::fclose(file);
    return -1;
  }
  std::fclose(file);
  *buffer = bytes;
  return static_cast<std::int32_t>(size);
}
