#pragma once
// One walkability layer of the logic map ("collide" or "block"): it keeps the
// layer's tile array and nothing to draw. No texture, atlas or tile sprite is
// ever made; the path finder and the map manager only ask it for GIDs.

#include <cstdint>
#include <string>

#include "world/MapTileLayer.h"

class AStarLayer : public MapTileLayer {
 public:
  AStarLayer() = default;

  static Ref<AStarLayer> layerWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset,
                                              const Ref<VxTMXLayerInfo>& layerInfo,
                                              const Ref<VxTMXMapInfo>& mapInfo) {
    return VxTMXLayer::layerWithTilesetInfo<AStarLayer>(tileset, layerInfo, mapInfo);
  }

  // Set up as the engine's layer without a texture: the tile array is taken
  // over (the caller clears the record's ownTiles), the tile set's image path
  // kept in sourceImage. Refused for a null record or map, or a layer larger
  // than the reader accepts.
  bool initWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset, const Ref<VxTMXLayerInfo>& layerInfo,
                           const Ref<VxTMXMapInfo>& mapInfo) override;

  // 0 without an atlas index array; otherwise the engine layer's answer (0
  // without tiles or outside the layer, else the GID and its flags).
  std::uint32_t tileGIDAt(const CGPoint& pos, std::uint32_t* flags) override;
  using VxTMXLayer::tileGIDAt;

  // Logic layers are never drawn: nothing is loaded.
  void loadTexture() {}

};
