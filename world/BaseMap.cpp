#include "world/BaseMap.h"

#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"

bool BaseMap::initWithTMXFile(const std::string& tmxFile) {
  if (tmxFile.empty()) {
    if (!VxNode::init()) return false;
    setContentSize(CGSize{0, 0});
    return true;
  }
  return initWithMapInfo(TiledMapInfo::formatWithTMXFile(tmxFile));
}

bool BaseMap::initWithMapInfo(const Ref<TiledMapInfo>& mapInfo) {
  if (!VxNode::init()) return false;
  setContentSize(CGSize{0, 0});
  if (mapInfo && !mapInfo->tilesets().empty()) buildWithMapInfo(mapInfo);
  return true;
}

void BaseMap::buildWithMapInfo(const Ref<VxTMXMapInfo>& /*mapInfo*/) {}

std::optional<BaseMap::LayerTileset> BaseMap::findTilesetForLayer(const VxTMXLayerInfo& layerInfo,
                                                                  const VxTMXMapInfo& mapInfo) {
  const std::uint32_t* tiles = layerInfo.tiles();
  if (!tiles) return std::nullopt;
  // The reader keeps a tile array only when it holds width x height words.
  const auto width = static_cast<std::uint32_t>(layerInfo.layerSize().width);
  const auto height = static_cast<std::uint32_t>(layerInfo.layerSize().height);
  const auto& tilesets = mapInfo.tilesets();
  for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
    const Ref<VxTMXTilesetInfo>& tileset = *it;
    if (!tileset) continue;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t word = tiles[x + width * y];
        if (word != 0 && (word & kVxTMXFlippedMask) >= tileset->firstGid())
          return LayerTileset{tileset, CGPoint{static_cast<float>(x), static_cast<float>(y)}};
      }
    }
  }
  return std::nullopt;
}

void BaseMap::onEnter() { VxTMXTiledMap::onEnter(); }

void BaseMap::takeMapFields(const VxTMXMapInfo& mapInfo) {
  mapSize_ = mapInfo.mapSize();
  tileSize_ = mapInfo.tileSize();
  mapOrientation_ = mapInfo.orientation();
  objectGroups_ = mapInfo.objectGroups();
  properties_ = mapInfo.properties();
  tileProperties_ = mapInfo.tileProperties();
  setContentSize(CGSize{tileSize_.width * mapSize_.width, tileSize_.height * mapSize_.height});
}
