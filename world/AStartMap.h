#pragma once
// The logic map: the invisible map node built from a map's logic file
// ("gmaps/<name>-a.map"). Its children are the visible layers named
// "collide" and "block" (AStarLayer, tile arrays only); it keeps the map's
// object groups (the start point, NPCs and the features' objects) and its
// content size is tile size x map size in file units.

#include "world/BaseMap.h"

class AStartMap : public BaseMap {
 public:
  AStartMap() = default;

  static Ref<AStartMap> tiledMapWithTMXFile(const std::string& tmxFile) {
    return BaseMap::tiledMapWithTMXFile<AStartMap>(tmxFile);
  }

  // Copies the map data of the reader, sets the content size, and builds the
  // visible "collide" and "block" layers in file order (z order and tag: a
  // running index over these layers).
  void buildWithMapInfo(const Ref<VxTMXMapInfo>& mapInfo) override;
  // A logic layer for the record; null (dropped) when no tile set qualifies.
  Ref<VxTMXLayer> parseLayer(const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) override;
};
