/*
 * Puts one layer on the game scene that watches for touches and spawns a separate cursor node for
 * each one that qualifies. start adds the layer, onEnter loads the frames, and vxTouchBegan passes
 * each touch to checkShowPoint, which asks isCursorWanted first. The scene owns the layer; the
 * weak reference current serves to find it again.
 */
#include "world/GameTouchPoint.h"

#include <cstdint>
#include <limits>

#include "app/GameStart.h"
#include "engine/core/VxTouch.h"
#include "platform/foundation/WeakRef.h"
#include "ui/BaseLoaderViewerContent.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"
#include "world/AnimationViewer.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"

namespace {

// The node on the scene; the scene holds it.
platform::WeakRef<GameTouchPoint> current;

bool windowOpen() {
  gameui::Window* window = gameui::Window::existing();
  return window && window->isHasWindow();
}

}  // namespace

void GameTouchPoint::start() {
  if (!current.expired()) return;
  VxNode* scene = gameui::gameHooks().gameScene();
  // Without a scene nothing is made, so start has to be called again once there is one.
  if (!scene) return;
  auto made = node();
  if (!made) return;
  current = made;
  scene->addChild(made, std::numeric_limits<int>::max());
}

void GameTouchPoint::stopAll() {
  Ref<GameTouchPoint> held = current.lock();
  // Forgotten before the removal, so instance() already answers null while the node is being
  // cleaned up.
  current.reset();
  if (held) held->removeFromParentAndCleanup(true);
}

GameTouchPoint* GameTouchPoint::instance() { return current.lock().get(); }

bool GameTouchPoint::isCursorWanted() {
  const MapManager* map = MapManager::existing();
  // Map id 0 counts as no map being open, so the cursor shows.
  if (!map || map->mapId() == 0) return true;
  if (windowOpen()) return true;
  if (gameworld::askHook(gameworld::worldHooks().isFighting, false)) return true;
  gameui::GameHooks& hooks = gameui::gameHooks();
  if (hooks.isArenaOpen() || hooks.isQuestTalking()) return true;
  if (GameStart::isOpen()) return true;
  return gameworld::askHook(gameworld::worldHooks().isMiningLoading, false);
}

bool GameTouchPoint::init() {
  if (!VxLayer::init()) return false;
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(std::numeric_limits<std::int32_t>::min());
  setTouchSwallow(false);
  setTouchEnabled(true);
  return true;
}

void GameTouchPoint::onEnter() {
  VxLayer::onEnter();
  pointActAr_ = gameui::AnimationPlayer::loadFileByFileFullPath(kCursorFolder, "%d.png");
}

void GameTouchPoint::onExit() {
  pointActAr_.clear();
  // A layer made later may already be the current one, so the reference is cleared only when it
  // points to this layer.
  if (current.lock().get() == this) current.reset();
  VxLayer::onExit();
}

bool GameTouchPoint::vxTouchBegan(VxTouch* touch, VxEvent*) {
  checkShowPoint(touch);
  return false;
}

void GameTouchPoint::checkShowPoint(VxTouch* touch) {
  if (!touch || !isCursorWanted()) return;
  // Without frames a cursor would stay for good.
  if (pointActAr_.empty()) return;
  VxNode* scene = gameui::gameHooks().gameScene();
  if (!scene) return;
  auto cursor = AnimationViewer::node();
  cursor->setPosition(touch->locationInGL());
  if (!gameui::BaseLoaderViewerContent::isPad()) cursor->setScale(kPhoneScale);
  cursor->playAnimationAndClean(pointActAr_);
  scene->addChild(cursor, std::numeric_limits<int>::max());
}
