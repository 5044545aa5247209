// Sprite sheets from outside (formats 0 to 3), through both entries of the
// sprite-frame cache: the sheet read from a file found by the file utilities,
// and the sheet's dictionary with a texture name or no texture. Reading never
// fails unsafely; a sheet of a known format gives one frame per frame
// dictionary, every alias names one of them, and removing the sheet removes
// its frames. No GL: frames keep a texture name or none.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/nodes/VxSpriteFrame.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/PathNames.h"
#include "platform/foundation/PropertyList.h"
#include "tests/fuzz/FuzzInputFile.h"

namespace {

std::string bundle;

int knownFormat(const platform::Dict& sheet) {
  const platform::Value& metadata = platform::get(sheet, "metadata");
  const int format = metadata.is_object() ? platform::intValue(platform::get(metadata, "format")) : 0;
  return format >= 0 && format <= 3 ? format : -1;
}

// The frames of `sheet` are all in `cache` (with `texture` as their texture
// name when given), or none of them when its format is unknown.
void checkFrames(const VxSpriteFrameCache& cache, const platform::Dict& sheet, const std::string* texture) {
  const bool known = knownFormat(sheet) >= 0;
  for (const auto& entry : platform::dictValue(platform::get(sheet, "frames"))) {
    if (!entry.value().is_object()) continue;
    VxSpriteFrame* frame = cache.spriteFrameByName(std::string(entry.key()));
    if (known != (frame != nullptr)) std::abort();
    if (frame && texture && frame->textureFilename() != *texture) std::abort();
    if (frame && !texture && !frame->textureFilename().empty()) std::abort();
    if (frame && frame->storedTexture() != nullptr) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  bundle = vxfuzz::useScratchFolders();
  std::filesystem::create_directories(bundle + "/sheets");
  VxFileUtils::sharedFileUtils()->setBundle(bundle);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The file entry: the sheet's texture is named by its metadata or after the sheet.
  vxfuzz::writeWhole(bundle + "/sheets/fuzz.plist", data, size);
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  auto fromFile = make<VxSpriteFrameCache>();
  if (!fromFile->init()) std::abort();
  fromFile->addSpriteFramesWithFile("sheets/fuzz.plist");
  static_cast<void>(fromFile->description());

  auto value = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value || !value->is_object()) return 0;
  const platform::Dict& sheet = value->as_object();
  const std::string namedTexture = [&] {
    const platform::Value& name = platform::get(platform::get(sheet, "metadata"), "textureFileName");
    // Joined as path components: "/a.png" beside "sheets" is "sheets/a.png".
    return name.is_string() && !name.as_string().empty()
               ? platform::appendingPathComponent("sheets", std::string(name.as_string()))
               : std::string("sheets/fuzz.png");
  }();
  checkFrames(*fromFile, sheet, &namedTexture);

  // The dictionary entries, with a texture name and without a texture.
  const std::string texture = "sheets/fuzz-texture.png";
  auto named = make<VxSpriteFrameCache>();
  if (!named->init()) std::abort();
  named->addSpriteFramesWithDictionary(sheet, texture);
  checkFrames(*named, sheet, &texture);

  auto bare = make<VxSpriteFrameCache>();
  if (!bare->init()) std::abort();
  bare->addSpriteFramesWithDictionary(sheet, Ref<VxTexture2D>());
  checkFrames(*bare, sheet, nullptr);

  // Every alias of a format-3 sheet names a frame the sheet lists.
  if (knownFormat(sheet) == 3) {
    for (const auto& entry : platform::dictValue(platform::get(sheet, "frames"))) {
      if (!entry.value().is_object()) continue;
      for (const auto& alias : platform::listValue(platform::get(entry.value(), "aliases"))) {
        if (alias.is_string() && !named->spriteFrameByName(std::string(alias.as_string()))) std::abort();
      }
    }
  }

  // Removing the sheet leaves none of its frames (its aliases name only them).
  named->removeSpriteFramesFromDictionary(sheet);
  for (const auto& entry : platform::dictValue(platform::get(sheet, "frames"))) {
    if (named->spriteFrameByName(std::string(entry.key()))) std::abort();
  }
  return 0;
}
