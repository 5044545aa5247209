#pragma once
// The display map: the picture layers of a map's display file
// ("gmaps/<name>-m.map"), one TiledLayer per visible layer that has tiles and
// a tile set. Each layer loads its tile-set picture only while it is near the
// view (TiledLayer::checkMapPoint).
//
// Building posts "ConnPost_loadMap_start" with the number of layers that
// were built, and each of those layers later posts "ConnPost_loadMap_progress"
// once: the game scene counts the second up to the first to know when the map
// is complete. (A hidden or empty layer is not built and so is not counted:
// a file with such a layer still completes.)

#include "world/BaseMap.h"

class TiledLayer;

inline constexpr const char* kConnPostLoadMapStart = "ConnPost_loadMap_start";
inline constexpr const char* kConnPostLoadMapProgress = "ConnPost_loadMap_progress";

class TiledMap : public BaseMap {
 public:
  TiledMap() = default;

  static Ref<TiledMap> tiledMapWithTMXFile(const std::string& tmxFile) {
    return BaseMap::tiledMapWithTMXFile<TiledMap>(tmxFile);
  }

  // Copies the map data of the reader, sets the content size to tile size x
  // map size (file units), builds the visible layers in file order (z order
  // and tag: a running index over the visible layers, which also advances for
  // a dropped one) and posts "ConnPost_loadMap_start".
  void buildWithMapInfo(const Ref<VxTMXMapInfo>& mapInfo) override;
  // A display layer for the layer record; null (dropped) when the layer has
  // no tiles or no tile set (tilesetForLayer).
  Ref<VxTMXLayer> parseLayer(const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) override;
};
