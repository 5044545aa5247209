/*
 * Sets up a tile layer from its map record without a texture and turns the record's tile offset
 * into a node position by the map's orientation.
 */
#include "world/MapTileLayer.h"

#include "engine/render/VxTexture2D.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXMapInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"

std::uint32_t MapTileLayer::atlasCapacity(const CGSize& layerSize) {
  return static_cast<std::uint32_t>(layerSize.width * layerSize.height * 0.35f + 1);
}

bool MapTileLayer::setUpWithoutTexture(const Ref<VxTMXTilesetInfo>& tileset,
                                       const Ref<VxTMXLayerInfo>& layerInfo,
                                       const Ref<VxTMXMapInfo>& mapInfo) {
  // A null record or map is refused here, so layerInfo can be read below without a test; a null
  // tile set only leaves sourceImage_ as it was.
  if (!takeLayer(nullptr, tileset, layerInfo, mapInfo)) return false;
  setBlendFunc(_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  if (tileset) sourceImage_ = tileset->sourceImage();
  placeAtOffset(calculateOffset(layerInfo->offset()));
  return true;
}

CGPoint MapTileLayer::calculateOffset(const CGPoint& offset) const {
  switch (layerOrientation_) {
    case kVxTMXOrientationOrtho:
      return CGPoint{offset.x * mapTileSize_.width, -offset.y * mapTileSize_.height};
    case kVxTMXOrientationIso:
      // Tiles of 64 x 32 and an offset of (2, 1) give (32, -48).
      return CGPoint{mapTileSize_.width / 2 * (offset.x - offset.y),
                     mapTileSize_.height / 2 * (-offset.x - offset.y)};
    default:
      return CGPointZero;
  }
}
