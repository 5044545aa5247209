#pragma once
// One tile layer of a TMX map, drawn as a sprite batch node over its tileset
// image. Every non-empty cell is one quad of the atlas, in ascending tile
// index; sprites exist only for cells someone asked for with tileAt. Quads are
// produced through one scratch sprite re-pointed at each tile's rectangle.
//
// Tile coordinates are (x, y) cells, y downward from the top row. Queries and
// edits outside the layer, or on a layer without a GID array, answer 0 / none
// and change nothing.

#include <cstdint>
#include <string>

#include "engine/nodes/VxSpriteBatchNode.h"
#include "engine/support/vxTypes.h"
#include "engine/tilemap/vxTMXTypes.h"
#include "platform/foundation/Value.h"

struct vxArray;
class VxSprite;
class VxTMXLayerInfo;
class VxTMXMapInfo;
class VxTMXTilesetInfo;

class VxTMXLayer : public VxSpriteBatchNode {
 public:
  VxTMXLayer();
  ~VxTMXLayer() override;

  // A layer of class T made with initWithTilesetInfo; null when it refuses. A
  // subclass names itself: layerWithTilesetInfo<WorldLayer>(tileset, info, map).
  template <class T = VxTMXLayer>
  static Ref<T> layerWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset,
                                     const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) {
    auto layer = make<T>();
    return layer->initWithTilesetInfo(tileset, layerInfo, mapInfo) ? layer : nullptr;
  }
  // Takes over the layer info's GID array (the caller clears its ownTiles).
  // Null layer or map info answers false.
  virtual bool initWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset, const Ref<VxTMXLayerInfo>& layerInfo,
                                   const Ref<VxTMXMapInfo>& mapInfo);

  // Makes the quads of all non-empty cells; once only. A tileset whose tiles
  // have no size or whose image holds no column gives no quads.
  virtual void setupTiles();
  // Frees the GID array and the index array; the quads stay.
  void releaseMap();

  // ---- Queries and edits ----

  // The cell's GID without flags; the flag bits go to `flags` when given.
  virtual std::uint32_t tileGIDAt(const CGPoint& pos, std::uint32_t* flags);
  std::uint32_t tileGIDAt(const CGPoint& pos);
  // The cell's sprite (made on first call, kept as a child); null for an empty
  // cell. The reference is the layer's; keep a Ref to outlive it.
  VxSprite* tileAt(const CGPoint& pos);
  void setTileGID(std::uint32_t gid, const CGPoint& pos);
  void setTileGID(std::uint32_t gid, const CGPoint& pos, std::uint32_t flags);
  void removeTileAt(const CGPoint& pos);

  // ---- Positions (points for positionAt, pixels for the rest) ----

  CGPoint positionAt(const CGPoint& pos) const;
  CGPoint positionForOrthoAt(const CGPoint& pos) const;
  CGPoint positionForIsoAt(const CGPoint& pos) const;
  CGPoint positionForHexAt(const CGPoint& pos) const;
  CGPoint calculateLayerOffset(const CGPoint& offset) const;
  int vertexZForPos(const CGPoint& pos) const;

  // ---- Properties ----

  // Null when absent.
  const platform::Value* propertyNamed(const std::string& name) const;
  // Reads "vx_vertexz" and "vx_alpha_func".
  void parseInternalProperties();

  const std::string& layerName() const { return layerName_; }
  void setLayerName(const std::string& name) { layerName_ = name; }
  const CGSize& layerSize() const { return layerSize_; }
  void setLayerSize(const CGSize& size) { layerSize_ = size; }
  const CGSize& mapTileSize() const { return mapTileSize_; }
  void setMapTileSize(const CGSize& size) { mapTileSize_ = size; }
  // The GID array (owned: freed with std::free); setTiles only stores the pointer.
  std::uint32_t* tiles() const { return tiles_; }
  void setTiles(std::uint32_t* tiles) { tiles_ = tiles; }
  VxTMXTilesetInfo* tileset() const { return tileset_.get(); }
  void setTileset(const Ref<VxTMXTilesetInfo>& tileset);
  std::uint32_t layerOrientation() const { return layerOrientation_; }
  void setLayerOrientation(std::uint32_t orientation) { layerOrientation_ = orientation; }
  const platform::Dict& properties() const { return properties_; }
  void setProperties(const platform::Dict& properties) { properties_ = properties; }
  GLubyte opacity() const { return opacity_; }
  std::uint32_t minGID() const { return minGID_; }
  std::uint32_t maxGID() const { return maxGID_; }
  int vertexZvalue() const { return vertexZvalue_; }
  bool useAutomaticVertexZ() const { return useAutomaticVertexZ_; }
  // Tile indexes of the atlas quads in atlas order; null after releaseMap.
  const vxArray* atlasIndexArray() const { return atlasIndexArray_; }

  // ---- Quad making ----

  VxSprite* reusedTileWithRect(const CGRect& rect);
  void setupTileSprite(VxSprite* sprite, const CGPoint& pos, std::uint32_t gid);
  VxSprite* appendTileForGID(std::uint32_t gid, const CGPoint& pos);
  VxSprite* insertTileForGID(std::uint32_t gid, const CGPoint& pos);
  VxSprite* updateTileForGID(std::uint32_t gid, const CGPoint& pos);
  // Position of the tile index in the index array; kVxNotFound when absent.
  std::uint32_t atlasIndexForExistantZ(std::uint32_t z) const;
  std::uint32_t atlasIndexForNewZ(std::uint32_t z) const;

  // ---- Batch node overrides ----

  using VxSpriteBatchNode::addChild;
  // Refused: a TMX layer takes no children from outside.
  bool addChild(const Ref<VxNode>& child, int z, int tag) override;
  using VxSpriteBatchNode::removeChild;
  // Removing a tile sprite empties its cell.
  void removeChild(const Ref<VxNode>& child, bool cleanup) override;

 protected:
  // Whether initWithTilesetInfo takes the layer: layer and map info given,
  // a size neither negative nor larger than the reader accepts.
  static bool acceptsLayer(const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo);
  // initWithTilesetInfo's set-up but the position, drawing `texture` (null:
  // none): atlas room for width x height x 0.35 + 1 quads, the record's
  // fields and GID array taken over, the size from the map's tile size, no
  // automatic vertex z. False for a layer acceptsLayer refuses.
  bool takeLayer(const Ref<VxTexture2D>& texture, const Ref<VxTMXTilesetInfo>& tileset,
                 const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo);
  // The position for a layer offset in pixels (divided by the content-scale factor).
  void placeAtOffset(const CGPoint& offset);
  // The tile index of an in-layer coordinate with a GID array; false otherwise.
  bool tileIndexAt(const CGPoint& pos, std::uint32_t* index) const;
  // The tileset can give tile rectangles: tiles of positive size, at least one column.
  bool tilesetUsable() const;
  // The tile rectangle in points.
  CGRect tileRectForGID(std::uint32_t gid) const;

  Ref<VxTMXTilesetInfo> tileset_;
  std::string layerName_;
  CGSize layerSize_{};
  CGSize mapTileSize_{};
  std::uint32_t* tiles_ = nullptr;
  std::uint32_t layerOrientation_ = 0;
  platform::Dict properties_;
  GLubyte opacity_ = 255;
  std::uint32_t minGID_ = 100000;
  std::uint32_t maxGID_ = 0;
  int vertexZvalue_ = 0;
  bool useAutomaticVertexZ_ = false;
  float alphaFuncValue_ = 0;
  Ref<VxSprite> reusedTile_;
  vxArray* atlasIndexArray_ = nullptr;
};
