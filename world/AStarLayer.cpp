#include "world/AStarLayer.h"

#include <cmath>

#include "engine/render/VxTexture2D.h"
#include "engine/support/vxArrayRecord.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXMapInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"

bool AStarLayer::initWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset,
                                     const Ref<VxTMXLayerInfo>& layerInfo, const Ref<VxTMXMapInfo>& mapInfo) {
  return setUpWithoutTexture(tileset, layerInfo, mapInfo);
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
