/*
 * Copies the map's fields, then turns its visible walkability layers into child nodes, leaving out
 * those without a usable tile set.
 */
#include "world/AStartMap.h"

#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"
#include "world/AStarLayer.h"

void AStartMap::buildWithMapInfo(const Ref<VxTMXMapInfo>& mapInfo) {
  if (!mapInfo) return;
  takeMapFields(*mapInfo);

  int index = 0;
  for (const Ref<VxTMXLayerInfo>& layerInfo : mapInfo->layers()) {
    if (!layerInfo || !layerInfo->visible()) continue;
    if (layerInfo->name() != "collide" && layerInfo->name() != "block") continue;
    if (Ref<VxTMXLayer> layer = parseLayer(layerInfo, mapInfo)) addChild(layer, index, index);
    // Advances even when a layer was dropped: if the first of two fails, the second still gets 1.
    ++index;
  }
}

Ref<VxTMXLayer> AStartMap::parseLayer(const Ref<VxTMXLayerInfo>& layerInfo,
                                      const Ref<VxTMXMapInfo>& mapInfo) {
  if (!layerInfo || !mapInfo) return nullptr;
  auto found = findTilesetForLayer(*layerInfo, *mapInfo);
  if (!found) return nullptr;
  Ref<AStarLayer> layer = AStarLayer::layerWithTilesetInfo(found->tileset, layerInfo, mapInfo);
  if (!layer) return nullptr;
  // Only after the layer has taken the tile array may the record give up ownership.
  layerInfo->setOwnTiles(false);
  return layer;
}
