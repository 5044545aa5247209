#pragma once
// The node showing a whole TMX map: one VxTMXLayer child per visible layer of
// the file (the k-th visible layer has z order and tag k), and the map-level
// data that is not drawn: size, tile size, orientation, object groups, map
// properties and per-tile properties.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/VxNode.h"
#include "engine/tilemap/VxTMXMapInfo.h"
#include "platform/foundation/Value.h"

class VxTMXLayer;

class VxTMXTiledMap : public VxNode {
 public:
  VxTMXTiledMap() = default;

  // A map that cannot be read is an empty map (no layers, size zero).
  // A map without layers (the node's init).
  static Ref<VxTMXTiledMap> node() { return makeNode<VxTMXTiledMap>(); }
  static Ref<VxTMXTiledMap> tiledMapWithTMXFile(const std::string& tmxFile);
  static Ref<VxTMXTiledMap> tiledMapWithXML(const std::string& tmxString, const std::string& resourcePath);

  virtual bool initWithTMXFile(const std::string& tmxFile);
  virtual bool initWithXML(const std::string& tmxString, const std::string& resourcePath);

  // Builds the layers and keeps the map-level data; a null map info builds nothing.
  virtual void buildWithMapInfo(const Ref<VxTMXMapInfo>& mapInfo);
  // A set-up layer for the layer info. A layer info without GID array is
  // given one of empty cells.
  virtual Ref<VxTMXLayer> parseLayer(const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo);
  // The last tileset (in file order) whose firstGid is at most the first
  // non-empty tile id of the layer that reaches it; null when none does.
  virtual Ref<VxTMXTilesetInfo> tilesetForLayer(const Ref<VxTMXLayerInfo>& layerInfo,
                                                const Ref<VxTMXMapInfo>& mapInfo);
  // The tile set a layer draws from, with the tile that decided it: the
  // tile sets are tried from the last to the first, and for each the layer's
  // tiles row by row from the top-left; the first non-zero word whose GID
  // (word AND 0x1FFFFFFF) is at least the tile set's first GID answers.
  // Nothing when the layer has no tiles or no tile qualifies.
  struct LayerTileset {
    Ref<VxTMXTilesetInfo> tileset;
    CGPoint point{};  // the deciding tile (x from the left, y from the top)
  };
  static std::optional<LayerTileset> findTilesetForLayer(const VxTMXLayerInfo& layerInfo,
                                                         const VxTMXMapInfo& mapInfo);

  // The first layer child of that name; null when none.
  VxTMXLayer* layerNamed(const std::string& layerName) const;
  // The first object group of that name; null when none.
  VxTMXObjectGroup* objectGroupNamed(const std::string& groupName) const;
  // The map property of that name; null when none.
  const platform::Value* propertyNamed(const std::string& propertyName) const;
  // The properties stored for exactly that GID (flag bits included); null when none.
  const platform::Dict* propertiesForGID(std::uint32_t gid) const;

  const CGSize& mapSize() const { return mapSize_; }
  const CGSize& tileSize() const { return tileSize_; }
  int mapOrientation() const { return mapOrientation_; }
  const std::vector<Ref<VxTMXObjectGroup>>& objectGroups() const { return objectGroups_; }
  void setObjectGroups(std::vector<Ref<VxTMXObjectGroup>> groups) { objectGroups_ = std::move(groups); }
  const platform::Dict& properties() const { return properties_; }
  void setProperties(platform::Dict properties) { properties_ = std::move(properties); }

 protected:
  CGSize mapSize_{};
  CGSize tileSize_{};
  int mapOrientation_ = kVxTMXOrientationOrtho;
  std::vector<Ref<VxTMXObjectGroup>> objectGroups_;
  platform::Dict properties_;
  VxTMXMapInfo::TileProperties tileProperties_;
};
