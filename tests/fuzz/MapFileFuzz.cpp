// The game's map files from outside: deciphering, inflating and reading the
// TMX document never fails unsafely, every tile array kept holds exactly one
// word per cell, and the tile set a layer would be built with is found within
// the layer. The first byte picks the input's form: even, the rest is a map
// file as downloaded; odd, the rest is a TMX document, enciphered here first
// so that the reader behind the cipher is reached.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"
#include "world/BaseMap.h"
#include "world/TiledMapInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  platform::ByteView rest(data + 1, size - 1);
  platform::Bytes file;
  if (data[0] & 1) {
    file = worldmap::encodeMapFile(rest, kGameDefaultMapPassPhrase);
    rest = file;
  }
  auto info = make<TiledMapInfo>();
  info->internalInit(std::string("gmaps/fuzz-m.map"), std::nullopt);
  info->parseXMLData(rest);

  std::uint32_t sum = 0;
  for (const auto& layer : info->layers()) {
    if (!layer->tiles()) continue;
    const auto width = static_cast<std::uint64_t>(layer->layerSize().width);
    const auto height = static_cast<std::uint64_t>(layer->layerSize().height);
    if (width * height == 0 || width * height > kVxTMXMaxCells) std::abort();
    for (std::uint64_t i = 0; i < width * height; ++i) sum += layer->tiles()[i];  // out of bounds shows under ASan
    if (auto found = BaseMap::findTilesetForLayer(*layer, *info)) {
      if (!found->tileset || found->point.x < 0 || found->point.y < 0 ||
          static_cast<std::uint64_t>(found->point.x) >= width || static_cast<std::uint64_t>(found->point.y) >= height)
        std::abort();
    }
  }
  for (const auto& tileset : info->tilesets()) {
    const std::string& image = tileset->sourceImage();
    // A picture path stays inside the maps' folder.
    if (!image.empty() && (image.rfind("gmaps/", 0) != 0 || image.find("..") != std::string::npos)) std::abort();
    tileset->rectForGID(sum | 1);
  }
  return 0;
}
