// Character-map descriptions from outside (the atlas label's property list),
// read at content scales 1 and 2: reading one never fails unsafely (no
// out-of-range conversion under the undefined-behaviour sanitizer), and what
// it accepts has cells of at most kVxCharMapMaxItemPixels pixels a side in
// points, a byte as first character and an image beside the description. No
// GL: the label itself needs a texture.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/nodes/VxLabelAtlas.h"
#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto value = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!value || !value->is_object()) return 0;
  for (float scale : {1.0f, 2.0f}) {
    vxContentScaleFactor = scale;
    const auto description = vxCharMapDescriptionFromDictionary(value->as_object(), "fonts/fuzz.plist");
    if (!description) continue;
    const auto largest = static_cast<std::uint32_t>(kVxCharMapMaxItemPixels / static_cast<int>(scale));
    if (description->itemWidth > largest || description->itemHeight > largest) std::abort();
    if (scale == 1.0f && (description->itemWidth < 1 || description->itemHeight < 1)) std::abort();
    if (description->firstChar > 255) std::abort();
    if (description->texturePath.rfind("fonts/", 0) != 0) std::abort();
    for (const auto& part : std::filesystem::path(description->texturePath)) {
      if (part == "..") std::abort();
    }
  }
  vxContentScaleFactor = 1.0f;
  return 0;
}
