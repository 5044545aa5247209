/*
 * Turns a layer's GID array into atlas quads and keeps the two in step while cells are edited. A
 * cell's tile index, x + y * width, ties everything together: it indexes tiles_, is the tag of the
 * cell's sprite and is the value stored in atlasIndexArray_, whose n-th entry names the cell drawn
 * by quad n. That array stays in ascending order, so lookups can search it and quads keep the
 * cells' order. Initialisation takes the layer over, setupTiles then makes the quads, and edits
 * afterwards insert, rewrite or remove one quad at a time. After releaseMap the quads remain but
 * cells can no longer be queried or edited.
 */
#include "engine/tilemap/VxTMXLayer.h"

#include <cmath>
#include <cstdlib>

#include "engine/nodes/VxSprite.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxArray.h"
#include "engine/support/vxArrayRecord.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXMapInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"

namespace {

// Tileset rectangles are in pixels while sprites take points: at a scale factor of 2, a 64 pixel
// wide tile becomes 32 points.
CGRect pointsFromPixels(const CGRect& r) {
  const float s = vxContentScaleFactor;
  return CGRect{CGPoint{r.origin.x / s, r.origin.y / s}, CGSize{r.size.width / s, r.size.height / s}};
}

}  // namespace

VxTMXLayer::VxTMXLayer() = default;

VxTMXLayer::~VxTMXLayer() {
  std::free(tiles_);
  vxValueArrayFree(atlasIndexArray_);
}

bool VxTMXLayer::initWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset,
                                     const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) {
  // A refused layer loads no texture.
  if (!acceptsLayer(layerInfo, mapInfo)) return false;
  Ref<VxTexture2D> texture;
  if (tileset) texture = VxTextureCache::sharedTextureCache()->addImage(tileset->sourceImage());
  if (!takeLayer(texture, tileset, layerInfo, mapInfo)) return false;
  // Must follow takeLayer, because the offset is worked out from the orientation and map tile size
  // stored there.
  placeAtOffset(calculateLayerOffset(layerInfo->offset()));
  return true;
}

bool VxTMXLayer::acceptsLayer(const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) {
  if (!layerInfo || !mapInfo) return false;
  const CGSize size = layerInfo->layerSize();
  // Written as negated comparisons so that a NaN size is refused as well.
  if (!(size.width >= 0) || !(size.height >= 0)) return false;
  // Multiplied in double, where the product of two floats is exact, so rounding cannot let a layer
  // slip past the limit.
  return static_cast<double>(size.width) * static_cast<double>(size.height) <=
         static_cast<double>(kVxTMXMaxCells);
}

bool VxTMXLayer::takeLayer(const Ref<VxTexture2D>& texture, const Ref<VxTMXTilesetInfo>& tileset,
                           const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) {
  if (!acceptsLayer(layerInfo, mapInfo)) return false;
  const CGSize size = layerInfo->layerSize();
  const float cells = size.width * size.height;
  // A 20 x 10 layer has 200 cells and asks for 71 quads; the added 1 keeps the request above zero
  // for an empty layer.
  if (!initWithTexture(texture, static_cast<std::uint32_t>(cells * 0.35f + 1))) return false;

  layerSize_ = size;
  layerName_ = layerInfo->name();
  tiles_ = layerInfo->tiles();
  minGID_ = layerInfo->minGID();
  maxGID_ = layerInfo->maxGID();
  opacity_ = layerInfo->opacity();
  properties_ = layerInfo->properties();
  tileset_ = tileset;

  mapTileSize_ = mapInfo->tileSize();
  layerOrientation_ = static_cast<std::uint32_t>(mapInfo->orientation());

  vxValueArrayFree(atlasIndexArray_);
  // Room for one entry per cell, so a full layer still fits; appending and inserting refuse once
  // the capacity is reached.
  atlasIndexArray_ = vxValueArrayNew(static_cast<std::uint32_t>(cells));

  // The map's tile size is in pixels: 10 columns of 32 pixels at a scale factor of 2 make a width
  // of 160 points.
  setContentSize(CGSize{mapTileSize_.width * size.width / vxContentScaleFactor,
                        mapTileSize_.height * size.height / vxContentScaleFactor});
  useAutomaticVertexZ_ = false;
  vertexZvalue_ = 0;
  return true;
}

void VxTMXLayer::placeAtOffset(const CGPoint& offset) {
  setPosition(CGPoint{offset.x / vxContentScaleFactor, offset.y / vxContentScaleFactor});
}

void VxTMXLayer::setTileset(const Ref<VxTMXTilesetInfo>& tileset) { tileset_ = tileset; }

bool VxTMXLayer::tilesetUsable() const {
  if (!tileset_) return false;
  const CGSize tile = tileset_->tileSize();
  if (!(tile.width > 0) || !(tile.height > 0)) return false;
  return tileset_->columns() >= 1;
}

CGRect VxTMXLayer::tileRectForGID(std::uint32_t gid) const {
  return pointsFromPixels(tileset_->rectForGID(gid));
}

void VxTMXLayer::setupTiles() {
  if (!tiles_) return;
  const auto width = static_cast<std::uint32_t>(layerSize_.width);
  const auto height = static_cast<std::uint32_t>(layerSize_.height);
  // A subclass that sets the fields itself may leave the index array to us.
  if (!atlasIndexArray_) atlasIndexArray_ = vxValueArrayNew(width * height);
  // Entries in the index array mean the quads already exist; a second run would append them again.
  if (atlasIndexArray_->count > 0) return;
  if (tileset_ && texture()) {
    // The image size has to reach the tileset before tilesetUsable asks it for its columns.
    tileset_->setImageSize(texture()->contentSizeInPixels());
    texture()->setAliasTexParameters();
  }
  // Comes before the loop because setupTileSprite gives each tile its vertex z, which depends on
  // these properties.
  parseInternalProperties();
  if (!tilesetUsable()) return;

  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      // Walking row by row visits tile indexes in ascending order, which is what lets
      // appendTileForGID add at the end and leave the index array sorted.
      const std::uint32_t gid = tiles_[x + width * y];
      if (gid == 0) continue;
      // The first failure ends the set-up. Later cells keep their GIDs without having a quad, a
      // state that removeTileAt and updateTileForGID allow for.
      if (!appendTileForGID(gid, CGPoint{static_cast<float>(x), static_cast<float>(y)})) return;
      if (gid < minGID_) minGID_ = gid;
      if (gid > maxGID_) maxGID_ = gid;
    }
  }
}

void VxTMXLayer::releaseMap() {
  std::free(tiles_);
  // Cleared so that the destructor does not free the array again and tileIndexAt refuses every
  // coordinate from here on.
  tiles_ = nullptr;
  vxValueArrayFree(atlasIndexArray_);
  atlasIndexArray_ = nullptr;
}

// ---- Queries and edits

bool VxTMXLayer::tileIndexAt(const CGPoint& pos, std::uint32_t* index) const {
  if (!tiles_) return false;
  // The negated form also turns away NaN coordinates, which would otherwise reach the integer
  // casts below.
  if (!(pos.x >= 0) || !(pos.y >= 0) || !(pos.x < layerSize_.width) || !(pos.y < layerSize_.height)) return false;
  // Fractions are cut off: in a layer 10 wide, (2.7, 1.2) is cell (2, 1), tile index 12.
  const auto x = static_cast<std::uint32_t>(pos.x);
  const auto y = static_cast<std::uint32_t>(pos.y);
  *index = x + y * static_cast<std::uint32_t>(layerSize_.width);
  return true;
}

std::uint32_t VxTMXLayer::tileGIDAt(const CGPoint& pos, std::uint32_t* flags) {
  std::uint32_t index = 0;
  if (!tileIndexAt(pos, &index)) {
    if (flags) *flags = 0;
    return 0;
  }
  const std::uint32_t tile = tiles_[index];
  if (flags) *flags = tile & kVxTMXFlippedAllFlags;
  return tile & kVxTMXFlippedMask;
}

std::uint32_t VxTMXLayer::tileGIDAt(const CGPoint& pos) { return tileGIDAt(pos, nullptr); }

VxSprite* VxTMXLayer::tileAt(const CGPoint& pos) {
  std::uint32_t z = 0;
  if (!atlasIndexArray_ || !tileIndexAt(pos, &z)) return nullptr;
  const std::uint32_t gid = tileGIDAt(pos);
  if (gid == 0) return nullptr;
  // Sprites are tagged with their tile index, so a repeated request for a cell finds the sprite
  // made earlier.
  if (auto* existing = dynamic_cast<VxSprite*>(getChildByTag(static_cast<int>(z)))) return existing;
  if (!tilesetUsable()) return nullptr;
  // The new sprite takes over the quad already drawn for this cell, so it needs that quad's index;
  // a cell without a quad gets no sprite.
  const std::uint32_t atlasIndex = atlasIndexForExistantZ(z);
  if (atlasIndex == kVxNotFound) return nullptr;

  auto tile = make<VxSprite>();
  if (!tile->initWithTexture(Ref<VxTexture2D>(texture()), tileRectForGID(gid))) return nullptr;
  tile->setBatchNode(this);
  tile->setPosition(positionAt(pos));
  tile->setVertexZ(static_cast<float>(vertexZForPos(pos)));
  tile->setAnchorPoint(CGPoint{0, 0});
  tile->setOpacity(opacity_);
  if (!addSpriteWithoutQuad(tile, static_cast<int>(atlasIndex), static_cast<int>(z))) {
    tile->setBatchNode(nullptr);
    return nullptr;
  }
  return tile.get();
}

void VxTMXLayer::setTileGID(std::uint32_t gid, const CGPoint& pos) { setTileGID(gid, pos, 0); }

void VxTMXLayer::setTileGID(std::uint32_t gid, const CGPoint& pos, std::uint32_t flags) {
  std::uint32_t z = 0;
  if (!atlasIndexArray_ || !tileIndexAt(pos, &z)) return;
  // Drops any bit that is not a flip flag, so that it cannot alter the GID when the two are
  // combined.
  flags &= kVxTMXFlippedAllFlags;
  std::uint32_t currentFlags = 0;
  const std::uint32_t currentGID = tileGIDAt(pos, &currentFlags);
  if (currentGID == gid && currentFlags == flags) return;

  const std::uint32_t value = gid | flags;
  if (gid == 0) {
    removeTileAt(pos);
  } else if (!tilesetUsable()) {
    return;  // no rectangle to show: the cell keeps what it has
  } else if (currentGID == 0) {
    // An empty cell has no quad yet, so one is inserted; the branches below change the tile of an
    // occupied cell.
    insertTileForGID(value, pos);
  } else if (auto* sprite = dynamic_cast<VxSprite*>(getChildByTag(static_cast<int>(z)))) {
    const CGRect rect = tileRectForGID(gid);
    // The cell has its own sprite, so the sprite is changed rather than the quad behind its back.
    sprite->setTextureRect(rect, false, rect.size);
    if (flags != 0) setupTileSprite(sprite, pos, value);
    tiles_[z] = value;
  } else {
    updateTileForGID(value, pos);
  }
}

void VxTMXLayer::removeTileAt(const CGPoint& pos) {
  std::uint32_t z = 0;
  if (!atlasIndexArray_ || !tileIndexAt(pos, &z)) return;
  if (tileGIDAt(pos) == 0) return;
  // Looked up before the entry is removed, since the search finds quads through that same array.
  const std::uint32_t atlasIndex = atlasIndexForExistantZ(z);
  tiles_[z] = 0;
  if (atlasIndex == kVxNotFound) return;  // a cell with a GID but no quad
  vxValueArrayRemoveAt(atlasIndexArray_, atlasIndex);

  if (VxNode* child = getChildByTag(static_cast<int>(z))) {
    // Calls the base class directly. This class's own removeChild would look up the sprite's atlas
    // index again, and with the entry gone that place now belongs to the next tile, which would be
    // emptied too.
    VxSpriteBatchNode::removeChild(Ref<VxNode>(child), true);
    return;
  }
  // Without a sprite the quad is removed here, and the sprites behind it must follow: after quad 3
  // goes, the sprite at 5 moves to 4.
  if (textureAtlas_ && atlasIndex < textureAtlas_->totalQuads()) textureAtlas_->removeQuadAtIndex(atlasIndex);
  if (VxArray* kids = children()) {
    for (platform::Object* item : *kids) {
      auto* sprite = dynamic_cast<VxSprite*>(item);
      if (sprite && sprite->atlasIndex() >= atlasIndex) sprite->setAtlasIndex(sprite->atlasIndex() - 1);
    }
  }
}

// ---- Positions

CGPoint VxTMXLayer::positionAt(const CGPoint& pos) const {
  CGPoint p{0, 0};
  switch (layerOrientation_) {
    case 0: p = positionForOrthoAt(pos); break;
    case 1: p = positionForHexAt(pos); break;
    case 2: p = positionForIsoAt(pos); break;
    default: break;
  }
  return CGPoint{p.x / vxContentScaleFactor, p.y / vxContentScaleFactor};
}

CGPoint VxTMXLayer::positionForOrthoAt(const CGPoint& pos) const {
  // Cells count rows downward while node positions grow upward, so the row is mirrored: with 10
  // rows of 32 pixel tiles, cell (2, 3) lands at (64, 192).
  return CGPoint{pos.x * mapTileSize_.width, (layerSize_.height - pos.y - 1) * mapTileSize_.height};
}

CGPoint VxTMXLayer::positionForIsoAt(const CGPoint& pos) const {
  // One step in x moves half a tile right and half a tile down. In a 10 x 10 layer of 64 x 32
  // tiles, cell (0, 0) is at (288, 288) and (1, 0) at (320, 272).
  return CGPoint{mapTileSize_.width / 2 * (layerSize_.width + pos.x - pos.y - 1),
                 mapTileSize_.height / 2 * (layerSize_.height * 2 - pos.x - pos.y - 2)};
}

CGPoint VxTMXLayer::positionForHexAt(const CGPoint& pos) const {
  // Odd columns sit half a tile lower, and columns are three quarters of a tile apart. With 5 rows
  // of 40 x 32 tiles, cell (3, 0) is at (90, 112).
  const float diffY = std::fmod(std::trunc(pos.x), 2.0f) == 1.0f ? -mapTileSize_.height / 2 : 0;
  return CGPoint{pos.x * mapTileSize_.width * 3 / 4, (layerSize_.height - pos.y - 1) * mapTileSize_.height + diffY};
}

CGPoint VxTMXLayer::calculateLayerOffset(const CGPoint& offset) const {
  switch (layerOrientation_) {
    // The offset counts tiles with y downward, hence the minus: (2, 3) with 32 pixel tiles gives
    // (64, -96).
    case 0: return CGPoint{offset.x * mapTileSize_.width, -offset.y * mapTileSize_.height};
    case 2:
      return CGPoint{(offset.x - offset.y) * mapTileSize_.width / 2, (-offset.x - offset.y) * mapTileSize_.height / 2};
    default: return CGPoint{0, 0};
  }
}

int VxTMXLayer::vertexZForPos(const CGPoint& pos) const {
  if (!useAutomaticVertexZ_) return vertexZvalue_;
  float z = 0;
  switch (layerOrientation_) {
    // Lower rows get the greater z: with 10 rows, row 0 has -10 and row 9 has -1. The isometric
    // case does the same along the diagonal, from -20 to -2 in a 10 x 10 layer.
    case 0: z = -(layerSize_.height - pos.y); break;
    case 2: z = -((layerSize_.width + layerSize_.height) - (pos.x + pos.y)); break;
    default: break;
  }
  return std::fabs(z) < 2e9f ? static_cast<int>(z) : 0;  // NaN and out-of-range give 0
}

// ---- Properties

const platform::Value* VxTMXLayer::propertyNamed(const std::string& name) const {
  return properties_.if_contains(name);
}

void VxTMXLayer::parseInternalProperties() {
  const platform::Value* vertexZ = propertyNamed("vx_vertexz");
  if (!vertexZ) return;
  const std::string text = platform::stringValue(*vertexZ);
  if (text == "automatic") {
    useAutomaticVertexZ_ = true;
    const platform::Value* alpha = propertyNamed("vx_alpha_func");
    alphaFuncValue_ = alpha ? platform::floatValue(*alpha) : 0.0f;
    Ref<VxGLProgram> program = VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionTextureColorAlphaTest);
    setShaderProgram(program);
    if (program) {
      // GL writes a uniform to the program in use, so this one is made current before its alpha
      // value is set.
      program->use();
      program->setUniformLocationWithF1(program->uniformLocationForName("VX_AlphaValue"), alphaFuncValue_);
    }
  } else {
    vertexZvalue_ = platform::intValue(*vertexZ);
  }
}

// ---- Quad making

VxSprite* VxTMXLayer::reusedTileWithRect(const CGRect& rect) {
  // One sprite serves all quad making, so the returned pointer describes a tile just until the
  // next call re-points it.
  if (reusedTile_) {
    reusedTile_->setBatchNode(nullptr);
    reusedTile_->setTextureRect(rect, false, rect.size);
  } else {
    reusedTile_ = make<VxSprite>();
    if (!reusedTile_->initWithTexture(Ref<VxTexture2D>(texture()), rect, false)) {
      // Dropped after a failed init so that the next call starts with a new sprite instead of
      // re-pointing this one.
      reusedTile_ = nullptr;
      return nullptr;
    }
  }
  reusedTile_->setBatchNode(this);
  return reusedTile_.get();
}

void VxTMXLayer::setupTileSprite(VxSprite* sprite, const CGPoint& pos, std::uint32_t gid) {
  if (!sprite) return;
  sprite->setPosition(positionAt(pos));
  sprite->setVertexZ(static_cast<float>(vertexZForPos(pos)));
  sprite->setOpacity(opacity_);
  // The scratch sprite still carries the flips and rotation of the tile before, so they are reset
  // first.
  sprite->setFlipX(false);
  sprite->setFlipY(false);
  sprite->setRotation(0);
  sprite->setAnchorPoint(tileset_ ? tileset_->tileAnchorPoint() : CGPoint{0, 0});

  const bool horizontal = (gid & kVxTMXTileHorizontalFlag) != 0;
  const bool vertical = (gid & kVxTMXTileVerticalFlag) != 0;
  if (gid & kVxTMXTileDiagonalFlag) {
    sprite->setAnchorPoint(CGPoint{0.5f, 0.5f});
    const CGPoint p = positionAt(pos);
    const CGSize size = sprite->contentSize();
    // A diagonal flip is shown as a quarter turn about the centre. The turned tile covers its
    // height across and its width up, so half of each is added the other way round: a 32 x 16 tile
    // shifts by (8, 16).
    sprite->setPosition(CGPoint{p.x + size.height / 2, p.y + size.width / 2});
    if (horizontal && !vertical) {
      sprite->setRotation(90);
    } else if (vertical && !horizontal) {
      sprite->setRotation(270);
    } else if (horizontal && vertical) {
      sprite->setRotation(90);
      sprite->setFlipX(true);
    } else {
      // The diagonal flag alone mirrors the tile about its diagonal, which takes a mirror as well
      // as a turn; with both other flags the turn is 90 instead.
      sprite->setRotation(270);
      sprite->setFlipX(true);
    }
  } else {
    if (horizontal) sprite->setFlipX(true);
    if (vertical) sprite->setFlipY(true);
  }
}

VxSprite* VxTMXLayer::appendTileForGID(std::uint32_t gid, const CGPoint& pos) {
  std::uint32_t z = 0;
  if (!atlasIndexArray_ || !tilesetUsable() || !tileIndexAt(pos, &z)) return nullptr;
  VxSprite* tile = reusedTileWithRect(tileRectForGID(gid));
  if (!tile) return nullptr;
  setupTileSprite(tile, pos, gid);
  // The new quad goes last, so the tile index must be greater than those already recorded. tiles_
  // is not written, as setupTiles reads the GID from there.
  const std::uint32_t index = atlasIndexArray_->count;
  if (index >= atlasIndexArray_->capacity || !insertQuadFromSprite(tile, index)) return nullptr;
  // Recorded after the quad was accepted, so that a refusal leaves the array and the atlas equally
  // long.
  vxValueArrayInsertAt(atlasIndexArray_, z, index);
  return tile;
}

VxSprite* VxTMXLayer::insertTileForGID(std::uint32_t gid, const CGPoint& pos) {
  std::uint32_t z = 0;
  if (!atlasIndexArray_ || !tilesetUsable() || !tileIndexAt(pos, &z)) return nullptr;
  VxSprite* tile = reusedTileWithRect(tileRectForGID(gid));
  if (!tile) return nullptr;
  setupTileSprite(tile, pos, gid);
  // The place that keeps the order: with cells 2, 5 and 9 drawn, cell 7 goes to index 2 and 9
  // moves up to 3.
  const std::uint32_t index = atlasIndexForNewZ(z);
  if (atlasIndexArray_->count >= atlasIndexArray_->capacity || !insertQuadFromSprite(tile, index)) return nullptr;
  vxValueArrayInsertAt(atlasIndexArray_, z, index);
  if (VxArray* kids = children()) {
    for (platform::Object* item : *kids) {
      auto* sprite = dynamic_cast<VxSprite*>(item);
      // Sprites at or behind the new quad now draw from one place further on.
      if (sprite && sprite->atlasIndex() >= index) sprite->setAtlasIndex(sprite->atlasIndex() + 1);
    }
  }
  // The cell is written last, so a failed insertion leaves it empty.
  tiles_[z] = gid;
  return tile;
}

VxSprite* VxTMXLayer::updateTileForGID(std::uint32_t gid, const CGPoint& pos) {
  std::uint32_t z = 0;
  if (!atlasIndexArray_ || !tilesetUsable() || !tileIndexAt(pos, &z)) return nullptr;
  const std::uint32_t index = atlasIndexForExistantZ(z);
  if (index == kVxNotFound) return nullptr;
  VxSprite* tile = reusedTileWithRect(tileRectForGID(gid));
  if (!tile) return nullptr;
  setupTileSprite(tile, pos, gid);
  // The scratch sprite is pointed at the cell's existing quad and marked dirty, so updateTransform
  // rewrites that quad in place and no index shifts.
  tile->setAtlasIndex(index);
  tile->setDirty(true);
  tile->updateTransform();
  tiles_[z] = gid;
  return tile;
}

std::uint32_t VxTMXLayer::atlasIndexForExistantZ(std::uint32_t z) const {
  if (!atlasIndexArray_) return kVxNotFound;
  std::uint32_t low = 0;
  std::uint32_t high = atlasIndexArray_->count;
  const auto key = static_cast<std::int32_t>(z);
  // A binary search over [low, high), which relies on ascending order. In {2, 5, 9}, key 5 is
  // found at 1, while key 7 narrows the range to nothing and gives kVxNotFound.
  while (low < high) {
    const std::uint32_t mid = low + (high - low) / 2;
    const auto value = static_cast<std::int32_t>(atlasIndexArray_->values[mid]);
    if (value == key) return mid;
    if (value < key) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  return kVxNotFound;
}

std::uint32_t VxTMXLayer::atlasIndexForNewZ(std::uint32_t z) const {
  if (!atlasIndexArray_) return 0;
  std::uint32_t i = 0;
  for (; i < atlasIndexArray_->count; ++i) {
    // Stops at the first greater tile index; when there is none, i equals the count and the tile
    // goes to the end.
    if (atlasIndexArray_->values[i] > z) break;
  }
  return i;
}

// ---- Batch node overrides

bool VxTMXLayer::addChild(const Ref<VxNode>& /*child*/, int /*z*/, int /*tag*/) { return false; }

void VxTMXLayer::removeChild(const Ref<VxNode>& child, bool cleanup) {
  auto* sprite = dynamic_cast<VxSprite*>(child.get());
  // A node that is not a sprite of this layer is ignored, so no cell is emptied on its account.
  if (!sprite || sprite->parent() != this) return;
  if (tiles_ && atlasIndexArray_) {
    // The cell is found through the sprite's atlas index, so this happens before the base class
    // takes the sprite out. After releaseMap there is no cell to empty and just the sprite goes.
    const std::uint32_t atlasIndex = sprite->atlasIndex();
    if (atlasIndex < atlasIndexArray_->count) {
      const std::uint32_t z = atlasIndexArray_->values[atlasIndex];
      tiles_[z] = 0;
      vxValueArrayRemoveAt(atlasIndexArray_, atlasIndex);
    }
  }
  VxSpriteBatchNode::removeChild(child, cleanup);
}
