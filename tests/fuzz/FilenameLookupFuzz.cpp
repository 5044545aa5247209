// File-name lookup tables from outside (the file utilities' renaming table, a
// property list {"metadata": {"version": 1}, "filenames": {...}}): loading one
// never fails unsafely, takes the table exactly when the file has that shape,
// and no name it renames resolves to a path outside the bundle or the user's
// folders, or to one that does not exist.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/support/VxFileUtils.h"
#include "platform/foundation/PropertyList.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace fs = std::filesystem;

namespace {

std::string bundle;

// The table loadFilenameLookupDictionaryFromFile takes from `bytes`, if any.
std::optional<platform::Dict> expectedTable(std::string_view bytes) {
  auto list = platform::parsePropertyList(bytes);
  if (!list) return std::nullopt;
  const platform::Value& metadata = platform::get(*list, "metadata");
  if (!metadata.is_object() || platform::intValue(platform::get(metadata, "version")) != 1)
    return std::nullopt;
  const platform::Value& filenames = platform::get(*list, "filenames");
  if (!filenames.is_object()) return std::nullopt;
  return filenames.as_object();
}

// An answered path lies in the scratch folder (bundle and user folders), with
// no ".." component, and exists.
void checkInside(const std::optional<std::string>& path) {
  if (!path) return;
  const fs::path answered(*path);
  for (const auto& part : answered) {
    if (part == "..") std::abort();
  }
  const fs::path relative = answered.lexically_normal().lexically_relative(vxfuzz::scratchFolder());
  if (relative.empty() || *relative.begin() == "..") std::abort();
  if (!fs::exists(answered)) std::abort();
}

void checkLookups(VxFileUtils* files, const std::string& name) {
  checkInside(files->fullPathForFilename(name));
  checkInside(files->fullPathForFilenameIgnoringResolutions(name));
  const std::string relative = files->fullPathFromRelativePath(name);
  if (relative != name && !relative.empty()) checkInside(relative);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bundle = vxfuzz::useScratchFolders();
  // Files the seeds' tables rename to, in several resolution variants.
  for (const char* name : {"images/hero.png", "images/hero-hd.png", "images/hero-ipad.png",
                           "sounds/click.caf", "maps/first.tmx"}) {
    fs::create_directories(fs::path(bundle + "/" + name).parent_path());
    vxfuzz::writeWhole(bundle + "/" + name, reinterpret_cast<const std::uint8_t*>("x"), 1);
  }
  VxFileUtils::sharedFileUtils()->setBundle(bundle);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  VxFileUtils* files = VxFileUtils::sharedFileUtils();
  vxfuzz::writeWhole(bundle + "/lookup.plist", data, size);
  files->setFilenameLookup(platform::Dict{});
  files->purgeCachedEntries();
  files->loadFilenameLookupDictionaryFromFile("lookup.plist");

  const auto expected = expectedTable(std::string_view(reinterpret_cast<const char*>(data), size));
  const platform::Dict table = files->filenameLookup();
  if (table != (expected ? *expected : platform::Dict{})) std::abort();

  // Every renamed name, and every name it renames to, a bounded number of them.
  int budget = 64;
  for (const auto& entry : table) {
    if (--budget < 0) break;
    checkLookups(files, std::string(entry.key()));
    if (entry.value().is_string()) checkLookups(files, std::string(entry.value().as_string()));
  }
  return 0;
}
