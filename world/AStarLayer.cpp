#include "world/AStarLayer.h"

#include <cmath>

#include "engine/render/VxTexture2D.h"
#include "engine/support/vxArrayRecord.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXMapInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"

bool AStarLayer::initWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset,
                                     const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) {
  if (!layerInfo || !mapInfo) return false;
  const CGSize size = layerInfo->layerSize();
  if (!(size.width >= 0) || !(size.height >= 0)) return false;
  if (static_cast<double>(size.width) * static_cast<double>(size.height) >
      static_cast<double>(kVxTMXMaxCells))
    return false;
  if (!initWithTexture(nullptr, static_cast<std::uint32_t>(size.width * size.height * 0.35f + 1)))
    return false;
  setBlendFunc(_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});

  layerSize_ = size;
  layerName_ = layerInfo->name();
  tiles_ = layerInfo->tiles();
  minGID_ = layerInfo->minGID();
  maxGID_ = layerInfo->maxGID();
  opacity_ = layerInfo->opacity();
  properties_ = layerInfo->properties();
  tileset_ = tileset;
  if (tileset) sourceImage_ = tileset->sourceImage();
  mapTileSize_ = mapInfo->tileSize();
  layerOrientation_ = static_cast<std::uint32_t>(mapInfo->orientation());

  const CGPoint offset = calculateOffset(layerInfo->offset());
  setPosition(CGPoint{offset.x / vxContentScaleFactor, offset.y / vxContentScaleFactor});
  vxValueArrayFree(atlasIndexArray_);
  atlasIndexArray_ = vxValueArrayNew(static_cast<std::uint32_t>(size.width * size.height));
  setContentSize(CGSize{mapTileSize_.width * size.width / vxContentScaleFactor,
                        mapTileSize_.height * size.height / vxContentScaleFactor});
  useAutomaticVertexZ_ = false;
  vertexZvalue_ = 0;
  return true;
}

CGPoint AStarLayer::calculateOffset(const CGPoint& offset) const {
  switch (layerOrientation_) {
    case kVxTMXOrientationOrtho:
      return CGPoint{offset.x * mapTileSize_.width, -offset.y * mapTileSize_.height};
    case kVxTMXOrientationIso:
      return CGPoint{mapTileSize_.width / 2 * (offset.x - offset.y),
                     mapTileSize_.height / 2 * (-offset.x - offset.y)};
    default:
      return CGPointZero;
  }
}

std::uint32_t AStarLayer::tileGIDAt(const CGPoint& pos, std::uint32_t* flags) {
  if (tiles_ == nullptr || atlasIndexArray_ == nullptr) return 0;
  if (!(pos.x >= 0) || !(pos.y >= 0) || !(pos.x < layerSize_.width) || !(pos.y < layerSize_.height)) return 0;
  const auto x = static_cast<std::size_t>(pos.x);
  const auto y = static_cast<std::size_t>(pos.y);
  const std::uint32_t word = tiles_[x + static_cast<std::size_t>(layerSize_.width) * y];
  if (flags != nullptr) *flags = word & kVxTMXFlippedAllFlags;
  return word & kVxTMXFlippedMask;
}
