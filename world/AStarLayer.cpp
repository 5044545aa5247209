/*
 * Sets a tile layer up through setUpWithoutTexture and answers tile lookups with 0 while there is
 * no atlas index array.
 */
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
  // `flags` is not written on this path, so a caller that reads it must give it a value first.
  if (atlasIndexArray_ == nullptr) return 0;
  return VxTMXLayer::tileGIDAt(pos, flags);
}
