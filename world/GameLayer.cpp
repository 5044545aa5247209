#include "world/GameLayer.h"

#include "world/Game.h"

namespace {

Ref<GameLayer>& sharedLayer() {
  static Ref<GameLayer> layer;
  return layer;
}

}  // namespace

GameLayer* GameLayer::shared() {
  Ref<GameLayer>& layer = sharedLayer();
  if (!layer) {
    layer = makeNode<GameLayer>();
    Game::shared()->addChild(layer);
  }
  return layer.get();
}

bool GameLayer::isShowing() { return sharedLayer() != nullptr; }

void GameLayer::stopAll() {
  Ref<GameLayer> layer = std::move(sharedLayer());
  if (layer) layer->removeFromParentAndCleanup(true);
}

bool GameLayer::init() {
  if (!VxLayer::init()) return false;
  content_ = VxNode::node();
  addChild(content_);
  return true;
}
