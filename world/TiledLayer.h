#pragma once
// One picture layer of the display map. It keeps its tile array always but
// its texture, atlas and tile quads only while its picture (contentRect)
// meets the view rectangle: TiledLayer::checkMapPoint, sent with the world
// content layer's position whenever it moves, makes every live layer load or
// drop its tile-set picture. Each layer posts "ConnPost_loadMap_progress"
// once in its life: when its texture first arrives (or fails to load), or at
// its first check out of view.

#include <cstdint>
#include <string>
#include <vector>

#include "world/MapTileLayer.h"

class TiledLayer : public MapTileLayer {
 public:
  TiledLayer() = default;
  ~TiledLayer() override;

  static Ref<TiledLayer> layerWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset,
                                              const Ref<VxTMXLayerInfo>& layerInfo,
                                              const Ref<VxTMXMapInfo>& mapInfo) {
    return VxTMXLayer::layerWithTilesetInfo<TiledLayer>(tileset, layerInfo, mapInfo);
  }

  // ---- Class-wide state ----

  // Stores the map point (the world content layer's position) and sends
  // checkShow to every live layer.
  static void checkMapPoint(const CGPoint& mapPoint);
  // The point last passed to checkMapPoint.
  static CGPoint mapPoint();
  // The view rectangle for a map point: with m = 100 on iPad and 50 on
  // iPhone, origin (|trunc(X + m/2)|, |trunc(Y + m/2)|), size (W + m, H + m)
  // with W x H the director's window size in points.
  static CGRect viewRect(const CGPoint& mapPoint);
  // The live layers (made and not yet exited), oldest first.
  static std::vector<TiledLayer*> liveLayers();

  // ---- Set-up ----

  // The layer set up as the engine's, without a texture: the tile array is
  // taken over, the tile set's image path kept in sourceImage, and the layer
  // joins the live layers.
  bool initWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset, const Ref<VxTMXLayerInfo>& layerInfo,
                           const Ref<VxTMXMapInfo>& mapInfo) override;
  // contentRect = the area of the layer's picture: size = the tile set's
  // image size as written in the file (truncated), its top-left corner at
  // the top-left corner of `tile` (the layer's first non-empty tile).
  void checkContent(const CGPoint& tile);

  // ---- Texture cycle ----

  // Whether contentRect meets the view rectangle of the stored map point.
  bool isInShow() const;
  // In view: loadTexture; otherwise unloadTexture, then postAction.
  void checkShow();
  // Once until unloaded: asks the texture cache for sourceImage
  // asynchronously; on arrival builds the atlas and the tile quads, then
  // postAction. A texture that fails to load still reports (postAction).
  void loadTexture();
  // Drops texture, atlas, tile sprites and atlas index; keeps the tiles.
  void unloadTexture();
  // Posts "ConnPost_loadMap_progress", once in the layer's life.
  void postAction();
  void doCall() {}

  // 0 without tiles or atlas index array; otherwise the position clamped into
  // the layer, the flags (top three bits) to `flags` when given, the GID back.
  std::uint32_t tileGIDAt(const CGPoint& pos, std::uint32_t* flags) override;
  using VxTMXLayer::tileGIDAt;

  void onEnter() override;
  // Leaves the live layers, then the normal exit.
  void onExit() override;

  const CGRect& contentRect() const { return contentRect_; }
  bool isLoadTexture() const { return isLoadTexture_; }
  bool isPost() const { return isPost_; }

 private:
  void leaveLiveLayers();
  void textureArrived(VxTexture2D* texture);

  CGRect contentRect_{};
  bool isLoadTexture_ = false;
  bool isPost_ = false;
  bool live_ = false;
  // Counts texture requests, so that an arrival for a request that was
  // dropped meanwhile is told apart from the current one.
  std::uint64_t loadGeneration_ = 0;
};
