#include "world/TiledMap.h"

#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"
#include "net/GameConnection.h"
#include "world/TiledLayer.h"

void TiledMap::buildWithMapInfo(const Ref<VxTMXMapInfo>& mapInfo) {
  if (!mapInfo) return;
  takeMapFields(*mapInfo);

  int index = 0;
  int built = 0;
  for (const Ref<VxTMXLayerInfo>& layerInfo : mapInfo->layers()) {
    if (!layerInfo || !layerInfo->visible()) continue;
    if (Ref<VxTMXLayer> layer = parseLayer(layerInfo, mapInfo)) {
      addChild(layer, index, index);
      ++built;
    }
    ++index;
  }
  // The scene counts one progress notice per built layer up to this number. A
  // hidden layer, or one without tiles or tile set, never reports, so it is
  // not counted (counting tile sets would keep such a map loading for ever).
  GameConnection::post(kConnPostLoadMapStart, platform::Value(built));
}

Ref<VxTMXLayer> TiledMap::parseLayer(const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) {
  if (!layerInfo || !mapInfo) return nullptr;
  auto found = findTilesetForLayer(*layerInfo, *mapInfo);
  if (!found) return nullptr;
  Ref<TiledLayer> layer = TiledLayer::layerWithTilesetInfo(found->tileset, layerInfo, mapInfo);
  if (!layer) return nullptr;
  layerInfo->setOwnTiles(false);
  layer->checkContent(found->point);
  return layer;
}
