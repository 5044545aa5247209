#pragma once
// What the map's two kinds of tile layer share: the logic map's walkability
// layers (AStarLayer) and the display map's picture layers (TiledLayer) are
// both set up as the engine's tile layer without a texture, taking over the
// record's tile array and keeping the tile set's image path.

#include <cstdint>
#include <string>

#include "engine/tilemap/VxTMXLayer.h"

class MapTileLayer : public VxTMXLayer {
 public:
  // Pixel offset of a layer offset given in tiles: orthogonal (x * tw, -y * th),
  // isometric (tw / 2 * (x - y), th / 2 * (-x - y)), hexagonal (0, 0).
  CGPoint calculateOffset(const CGPoint& offset) const;

  const std::string& sourceImage() const { return sourceImage_; }

  // Room for the quads of a layer: width x height x 0.35 + 1.
  static std::uint32_t atlasCapacity(const CGSize& layerSize);

 protected:
  // The engine's set-up without a texture: blend one / one minus source
  // alpha, atlas room for atlasCapacity, position from calculateOffset and
  // size from the map's tile size (both divided by the content-scale
  // factor), no automatic vertex z; the tile array is taken over (the caller
  // clears the record's ownTiles). Refused for a null record or map, or a
  // layer larger than the reader accepts.
  bool setUpWithoutTexture(const Ref<VxTMXTilesetInfo>& tileset, const Ref<VxTMXLayerInfo>& layerInfo,
                           const Ref<VxTMXMapInfo>& mapInfo);

  std::string sourceImage_;
};
