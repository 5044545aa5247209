/*
 * Initialises a map node at size zero and, when the reader holds tile sets, hands it to
 * buildWithMapInfo, whose overrides can call takeMapFields for the real size.
 */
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
  // Without tile sets the node stays empty, yet initialisation still succeeds.
  if (mapInfo && !mapInfo->tilesets().empty()) buildWithMapInfo(mapInfo);
  return true;
}

void BaseMap::buildWithMapInfo(const Ref<VxTMXMapInfo>& /*mapInfo*/) {}

void BaseMap::onEnter() { VxTMXTiledMap::onEnter(); }

void BaseMap::takeMapFields(const VxTMXMapInfo& mapInfo) {
  mapSize_ = mapInfo.mapSize();
  tileSize_ = mapInfo.tileSize();
  mapOrientation_ = mapInfo.orientation();
  objectGroups_ = mapInfo.objectGroups();
  properties_ = mapInfo.properties();
  tileProperties_ = mapInfo.tileProperties();
  // For example, 10 x 8 tiles of 64 x 32 give 640 x 256.
  setContentSize(CGSize{tileSize_.width * mapSize_.width, tileSize_.height * mapSize_.height});
}
