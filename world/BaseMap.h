#pragma once
// The map node built from a map file (TiledMapInfo): the common base of the
// logic map (AStartMap) and the display map (TiledMap), which build their
// layers in buildWithMapInfo. The engine's own TMX reader is never used.

#include <optional>
#include <string>

#include "engine/tilemap/VxTMXTiledMap.h"
#include "world/TiledMapInfo.h"

class VxTMXLayerInfo;
class VxTMXTilesetInfo;

class BaseMap : public VxTMXTiledMap {
 public:
  BaseMap() = default;

  // A map node of class T made with initWithTMXFile; null when it refuses.
  // A subclass names itself: BaseMap::tiledMapWithTMXFile<TiledMap>(file).
  template <class T = BaseMap>
  static Ref<T> tiledMapWithTMXFile(const std::string& tmxFile) {
    auto map = make<T>();
    return map->initWithTMXFile(tmxFile) ? map : nullptr;
  }

  // Node initialisation, content size zero; with a file name, the file is
  // read (TiledMapInfo) and, when it holds at least one tile set,
  // buildWithMapInfo is sent with the reader.
  bool initWithTMXFile(const std::string& tmxFile) override;
  // The same over a reader made by the caller (a null reader builds nothing).
  bool initWithMapInfo(const Ref<TiledMapInfo>& mapInfo);

  // Nothing here: the subclasses build their layers.
  void buildWithMapInfo(const Ref<VxTMXMapInfo>& mapInfo) override;

  void onEnter() override;

 protected:
  // The map's own fields from the reader: map and tile size, orientation,
  // object groups, properties and tile properties, and the content size
  // (tile size x map size).
  void takeMapFields(const VxTMXMapInfo& mapInfo);
};
