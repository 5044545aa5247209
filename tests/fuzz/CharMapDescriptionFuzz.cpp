// Character-map descriptions from outside (the atlas label's property list):
// reading one never fails unsafely (no out-of-range conversion under the
// undefined-behaviour sanitizer), and what it accepts has cells of 1 to
// kVxCharMapMaxItemPixels pixels a side, a byte as first character and an
// image beside the description. No GL: the label itself needs a texture.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/nodes/VxLabelAtlas.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value || !value->is_object()) return 0;
  const auto description = vxCharMapDescriptionFromDictionary(value->as_object(), "fonts/fuzz.plist");
  if (!description) return 0;
  if (description->itemWidth < 1 || description->itemWidth > kVxCharMapMaxItemPixels) std::abort();
  if (description->itemHeight < 1 || description->itemHeight > kVxCharMapMaxItemPixels) std::abort();
  if (description->firstChar > 255) std::abort();
  const std::filesystem::path image(description->texturePath);
  if (description->texturePath.rfind("fonts/", 0) != 0) std::abort();
  for (const auto& part : image) {
    if (part == "..") std::abort();
  }
  return 0;
}
