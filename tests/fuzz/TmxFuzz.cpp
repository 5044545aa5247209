// TMX map text from outside: reading never fails unsafely, and every tile
// array it keeps holds exactly one GID per cell of its layer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/tilemap/VxTMXMapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  auto info = VxTMXMapInfo::formatWithXML(text, "fuzz");
  if (!info) return 0;
  std::uint32_t sum = 0;
  for (const auto& layer : info->layers()) {
    if (!layer->tiles()) continue;
    auto cells = static_cast<std::uint64_t>(layer->layerSize().width) *
                 static_cast<std::uint64_t>(layer->layerSize().height);
    if (cells == 0 || cells > kVxTMXMaxCells) std::abort();
    for (std::uint64_t i = 0; i < cells; ++i) sum += layer->tiles()[i];  // out of bounds shows under ASan
  }
  for (const auto& tileset : info->tilesets()) {
    tileset->setImageSize(CGSize{256, 256});
    CGRect rect = tileset->rectForGID(sum | 1);
    if (tileset->columns() == 0 && !(rect == CGRectZero)) std::abort();
  }
  return 0;
}
