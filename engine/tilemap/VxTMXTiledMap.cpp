/*
 * Turns parsed TMX data into a node tree and the lookups on it. Each factory runs its initialiser,
 * which parses the file or string and hands the map info to buildWithMapInfo. That method keeps
 * the map-level data and asks parseLayer for a child per visible layer; parseLayer finds the
 * tileset, makes the layer and sets up its tiles. The lookups by name or GID then read only the
 * children and the kept members, not the map info.
 */
#include "engine/tilemap/VxTMXTiledMap.h"

#include <algorithm>
#include <cstdlib>

#include "engine/support/VxArray.h"
#include "engine/tilemap/VxTMXLayer.h"

Ref<VxTMXTiledMap> VxTMXTiledMap::tiledMapWithTMXFile(const std::string& tmxFile) {
  auto map = make<VxTMXTiledMap>();
  return map->initWithTMXFile(tmxFile) ? map : nullptr;
}

Ref<VxTMXTiledMap> VxTMXTiledMap::tiledMapWithXML(const std::string& tmxString, const std::string& resourcePath) {
  auto map = make<VxTMXTiledMap>();
  return map->initWithXML(tmxString, resourcePath) ? map : nullptr;
}

bool VxTMXTiledMap::initWithTMXFile(const std::string& tmxFile) {
  if (!VxNode::init()) return false;
  // The size must start at zero because buildWithMapInfo only ever enlarges it, side by side, to
  // cover each layer.
  setContentSize(CGSize{0, 0});
  buildWithMapInfo(VxTMXMapInfo::formatWithTMXFile<VxTMXMapInfo>(tmxFile));
  return true;
}

bool VxTMXTiledMap::initWithXML(const std::string& tmxString, const std::string& resourcePath) {
  if (!VxNode::init()) return false;
  setContentSize(CGSize{0, 0});
  buildWithMapInfo(VxTMXMapInfo::formatWithXML<VxTMXMapInfo>(tmxString, resourcePath));
  return true;
}

void VxTMXTiledMap::buildWithMapInfo(const Ref<VxTMXMapInfo>& mapInfo) {
  // With a null map info the members keep their defaults and both initialisers still answer true,
  // so the factories return null only when VxNode::init refuses.
  if (!mapInfo) return;
  mapSize_ = mapInfo->mapSize();
  tileSize_ = mapInfo->tileSize();
  mapOrientation_ = mapInfo->orientation();
  objectGroups_ = mapInfo->objectGroups();
  properties_ = mapInfo->properties();
  tileProperties_ = mapInfo->tileProperties();

  // Counts the layers really added, so z orders and tags stay without gaps: if the second of three
  // visible layers yields no layer, the other two get 0 and 1.
  int k = 0;
  for (const Ref<VxTMXLayerInfo>& layerInfo : mapInfo->layers()) {
    if (!layerInfo || !layerInfo->visible()) continue;
    Ref<VxTMXLayer> layer = parseLayer(layerInfo, mapInfo);
    if (!layer) continue;
    addChild(layer, k, k);
    const CGSize current = contentSize();
    const CGSize other = layer->contentSize();
    // Each side grows on its own: layers of 320 x 160 and 160 x 320 give a map of 320 x 320.
    setContentSize(CGSize{std::max(current.width, other.width), std::max(current.height, other.height)});
    ++k;
  }
}

Ref<VxTMXLayer> VxTMXTiledMap::parseLayer(const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) {
  if (!layerInfo || !mapInfo) return nullptr;
  if (!layerInfo->tiles()) {
    // Unreadable layer data: the layer is shown with every cell empty.
    const auto cells = static_cast<std::size_t>(layerInfo->layerSize().width) *
                       static_cast<std::size_t>(layerInfo->layerSize().height);
    // Outside this range the array stays null. Inside it, calloc's zeros are GID 0, which the
    // tileset search skips, so in both cases the layer is made with a null tileset.
    if (cells > 0 && cells <= kVxTMXMaxCells) {
      layerInfo->setTiles(static_cast<std::uint32_t*>(std::calloc(cells, sizeof(std::uint32_t))));
      // The array now belongs to the layer info, and stays marked so if no layer can be made from
      // it below.
      layerInfo->setOwnTiles(true);
    }
  }
  Ref<VxTMXTilesetInfo> tileset = tilesetForLayer(layerInfo, mapInfo);
  Ref<VxTMXLayer> layer = VxTMXLayer::layerWithTilesetInfo(tileset, layerInfo, mapInfo);
  if (!layer) return nullptr;
  // Cleared only once the layer exists, so a failed creation leaves the tile array with the layer
  // info.
  layerInfo->setOwnTiles(false);
  layer->setupTiles();
  return layer;
}

Ref<VxTMXTilesetInfo> VxTMXTiledMap::tilesetForLayer(const Ref<VxTMXLayerInfo>& layerInfo,
                                                     const Ref<VxTMXMapInfo>& mapInfo) {
  if (!layerInfo || !mapInfo) return nullptr;
  auto found = findTilesetForLayer(*layerInfo, *mapInfo);
  return found ? found->tileset : nullptr;
}

std::optional<VxTMXTiledMap::LayerTileset> VxTMXTiledMap::findTilesetForLayer(const VxTMXLayerInfo& layerInfo,
                                                                              const VxTMXMapInfo& mapInfo) {
  const std::uint32_t* tiles = layerInfo.tiles();
  if (!tiles) return std::nullopt;
  const auto width = static_cast<std::uint32_t>(layerInfo.layerSize().width);
  const auto height = static_cast<std::uint32_t>(layerInfo.layerSize().height);
  const auto& tilesets = mapInfo.tilesets();
  // One layer gets one tileset, and the highest range wins. With first GIDs 1 and 101 and tiles 0,
  // 5, 120, the tileset at 101 is tried first: 5 is too small, 120 qualifies, so it is chosen
  // although tile 5 lies below its range.
  for (auto it = tilesets.rbegin(); it != tilesets.rend(); ++it) {
    const Ref<VxTMXTilesetInfo>& tileset = *it;
    if (!tileset) continue;
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const std::uint32_t gid = tiles[x + width * y];
        // The mask drops the flip bits before comparing: 0x80000005 counts as 5, whereas unmasked
        // it would exceed any 29-bit first GID. The zero test keeps empty cells from matching a
        // tileset whose first GID is 0.
        if (gid != 0 && (gid & kVxTMXFlippedMask) >= tileset->firstGid())
          return LayerTileset{tileset, CGPoint{static_cast<float>(x), static_cast<float>(y)}};
      }
    }
  }
  return std::nullopt;
}

VxTMXLayer* VxTMXTiledMap::layerNamed(const std::string& layerName) const {
  VxArray* kids = children();
  if (!kids) return nullptr;
  for (platform::Object* item : *kids) {
    // Children of other node types may sit beside the layers, so they are passed over. The result
    // is a plain pointer that holds no reference for the caller.
    auto* layer = dynamic_cast<VxTMXLayer*>(item);
    if (layer && layer->layerName() == layerName) return layer;
  }
  return nullptr;
}

VxTMXObjectGroup* VxTMXTiledMap::objectGroupNamed(const std::string& groupName) const {
  for (const Ref<VxTMXObjectGroup>& group : objectGroups_) {
    if (group && group->groupName() == groupName) return group.get();
  }
  return nullptr;
}

const platform::Value* VxTMXTiledMap::propertyNamed(const std::string& propertyName) const {
  return properties_.if_contains(propertyName);
}

const platform::Dict* VxTMXTiledMap::propertiesForGID(std::uint32_t gid) const {
  const auto it = tileProperties_.find(gid);
  // The pointer refers into tileProperties_, so it must not be used after this map is gone.
  return it == tileProperties_.end() ? nullptr : &it->second;
}
