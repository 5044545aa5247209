#include "world/TiledLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/VxDirector.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureAtlas.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/vxArrayRecord.h"
#include "engine/tilemap/VxTMXLayerInfo.h"
#include "engine/tilemap/VxTMXMapInfo.h"
#include "engine/tilemap/VxTMXTilesetInfo.h"
#include "net/GameConnection.h"
#include "platform/foundation/WeakRef.h"
#include "world/MapManager.h"
#include "world/TiledMap.h"

namespace {

// The class-wide state: the live layers (main thread only) and the map point.
std::vector<TiledLayer*>& liveTiledLayers() {
  static std::vector<TiledLayer*> layers;
  return layers;
}
CGPoint& storedMapPoint() {
  static CGPoint point{};
  return point;
}

// An atlas over an empty texture: what an unloaded layer keeps, so that
// nothing draws and no batch operation meets a missing atlas.
Ref<VxTextureAtlas> emptyAtlas() { return VxTextureAtlas::textureAtlasWithTexture(make<VxTexture2D>().get(), 1); }

}  // namespace

TiledLayer::~TiledLayer() { leaveLiveLayers(); }

// ---- Class-wide state

void TiledLayer::checkMapPoint(const CGPoint& mapPoint) {
  storedMapPoint() = mapPoint;
  // A check may post notices whose observers remove layers: walk a held copy.
  std::vector<Ref<TiledLayer>> layers(liveTiledLayers().begin(), liveTiledLayers().end());
  for (const Ref<TiledLayer>& layer : layers) {
    if (layer->live_) layer->checkShow();
  }
}

CGPoint TiledLayer::mapPoint() { return storedMapPoint(); }

CGRect TiledLayer::viewRect(const CGPoint& mapPoint) {
  const float m = MapManager::isPad() ? 100.0f : 50.0f;
  const CGSize win = VxDirector::sharedDirector()->winSize();
  const float x = std::fabs(std::trunc(mapPoint.x + m / 2));
  const float y = std::fabs(std::trunc(mapPoint.y + m / 2));
  return CGRect{CGPoint{x, y}, CGSize{win.width + m, win.height + m}};
}

std::vector<TiledLayer*> TiledLayer::liveLayers() { return liveTiledLayers(); }

void TiledLayer::leaveLiveLayers() {
  if (!live_) return;
  live_ = false;
  auto& layers = liveTiledLayers();
  layers.erase(std::remove(layers.begin(), layers.end(), this), layers.end());
}

// ---- Set-up

bool TiledLayer::initWithTilesetInfo(const Ref<VxTMXTilesetInfo>& tileset, const Ref<VxTMXLayerInfo>& layerInfo,
                                     const Ref<VxTMXMapInfo>& mapInfo) {
  // No texture yet: it is loaded while the layer is in view.
  if (!setUpWithoutTexture(tileset, layerInfo, mapInfo)) return false;
  if (!live_) {
    live_ = true;
    liveTiledLayers().push_back(this);
  }
  return true;
}

void TiledLayer::checkContent(const CGPoint& tile) {
  const CGSize image = tileset_ ? tileset_->imageSize() : CGSizeZero;
  const CGSize size{std::trunc(image.width), std::trunc(image.height)};
  // positionAt is the tile's lower-left corner; the picture hangs from the
  // tile's top edge to the right and downward (y counts upward here), so its
  // area starts one picture height below that edge. A rectangle standing on
  // the lower-left corner would lie above the picture and leave the layer
  // unloaded while its picture is on screen.
  const CGPoint corner = positionAt(tile);
  const float top = corner.y + mapTileSize_.height / vxContentScaleFactor;
  contentRect_ = CGRect{CGPoint{corner.x, top - size.height}, size};
}

// ---- Texture cycle

bool TiledLayer::isInShow() const {
  const CGRect view = viewRect(storedMapPoint());
  const CGRect& c = contentRect_;
  // Rectangles that share only an edge do not meet.
  return c.origin.x < view.origin.x + view.size.width && view.origin.x < c.origin.x + c.size.width &&
         c.origin.y < view.origin.y + view.size.height && view.origin.y < c.origin.y + c.size.height &&
         c.size.width > 0 && c.size.height > 0;
}

void TiledLayer::checkShow() {
  if (isInShow()) {
    loadTexture();
  } else {
    unloadTexture();
    postAction();
  }
}

void TiledLayer::loadTexture() {
  if (isLoadTexture_) return;
  isLoadTexture_ = true;
  const std::uint64_t generation = ++loadGeneration_;
  platform::WeakRef<TiledLayer> weak(this);
  VxTextureCache::sharedTextureCache()->addImageAsync(sourceImage_, [weak, generation](VxTexture2D* texture) {
    Ref<TiledLayer> layer = weak.lock();
    // A layer that went away, or dropped this request meanwhile, takes nothing.
    if (!layer || !layer->isLoadTexture_ || layer->loadGeneration_ != generation) return;
    layer->textureArrived(texture);
  });
}

void TiledLayer::textureArrived(VxTexture2D* texture) {
  if (texture) {
    if (auto atlas = VxTextureAtlas::textureAtlasWithTexture(texture, atlasCapacity(layerSize_))) {
      setTextureAtlas(atlas);
      setupTiles();
    }
  }
  // A picture that cannot be loaded still counts: the map is not held on the
  // loading screen by it.
  postAction();
}

void TiledLayer::unloadTexture() {
  if (!isLoadTexture_) return;
  isLoadTexture_ = false;
  ++loadGeneration_;
  removeAllChildrenWithCleanup(true);
  vxValueArrayFree(atlasIndexArray_);
  atlasIndexArray_ = vxValueArrayNew(static_cast<std::uint32_t>(layerSize_.width * layerSize_.height));
  setTextureAtlas(emptyAtlas());
  reusedTile_ = nullptr;
}

void TiledLayer::postAction() {
  if (isPost_) return;
  isPost_ = true;
  GameConnection::post(kConnPostLoadMapProgress);
}

std::uint32_t TiledLayer::tileGIDAt(const CGPoint& pos, std::uint32_t* flags) {
  if (flags) *flags = 0;
  if (!tiles_ || !atlasIndexArray_) return 0;
  const auto width = static_cast<std::int64_t>(layerSize_.width);
  const auto height = static_cast<std::int64_t>(layerSize_.height);
  if (width <= 0 || height <= 0) return 0;
  auto clamp = [](float v, std::int64_t last) -> std::int64_t {
    if (!(v > 0)) return 0;  // negative or NaN
    if (v >= static_cast<float>(last)) return last;
    return static_cast<std::int64_t>(v);
  };
  const std::int64_t x = clamp(pos.x, width - 1);
  const std::int64_t y = clamp(pos.y, height - 1);
  const std::uint32_t word = tiles_[x + width * y];
  if (flags) *flags = word & kVxTMXFlippedAllFlags;
  return word & kVxTMXFlippedMask;
}

void TiledLayer::onEnter() { VxTMXLayer::onEnter(); }

void TiledLayer::onExit() {
  leaveLiveLayers();
  VxTMXLayer::onExit();
}
