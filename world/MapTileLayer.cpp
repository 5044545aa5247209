#include "world/MapTileLayer.h"

#include "engine/render/VxTexture2D.h"
#include "engine/support/vxArrayRecord.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXMapInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"

std::uint32_t MapTileLayer::atlasCapacity(const CGSize& layerSize) {
  return static_cast<std::uint32_t>(layerSize.width * layerSize.height * 0.35f + 1);
}

bool MapTileLayer::setUpWithoutTexture(const Ref<VxTMXTilesetInfo>& tileset, const Ref<VxTMXLayerInfo>& layerInfo,
                                       const Ref<VxTMXMapInfo>& mapInfo) {
  if (!layerInfo || !mapInfo) return false;
  const CGSize size = layerInfo->layerSize();
  if (!(size.width >= 0) || !(size.height >= 0)) return false;
  if (static_cast<double>(size.width) * static_cast<double>(size.height) >
      static_cast<double>(kVxTMXMaxCells))
    return false;
  if (!initWithTexture(nullptr, atlasCapacity(size))) return false;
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

CGPoint MapTileLayer::calculateOffset(const CGPoint& offset) const {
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
