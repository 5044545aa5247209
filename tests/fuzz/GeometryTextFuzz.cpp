// Geometry texts from property lists and settings: the lenient parsers never
// fail unsafely and read only finite numbers, points and sizes read alike,
// and a parsed rectangle formatted and read again formats the same.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/GeometryText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const platform::Point point = platform::pointFromString(text);
  const platform::Size extent = platform::sizeFromString(text);
  const platform::Rect rect = platform::rectFromString(text);
  for (float f : {point.x, point.y, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height}) {
    if (!std::isfinite(f)) std::abort();
  }
  if (point.x != extent.width || point.y != extent.height) std::abort();
  const std::string formatted = platform::stringFromRect(rect);
  if (platform::stringFromRect(platform::rectFromString(formatted)) != formatted) std::abort();
  return 0;
}
