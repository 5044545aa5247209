/*
 * Keeps one shared layer whose content node holds the map, and scrolls that node so that the
 * player stays as near the window's centre as the map's edges allow. showMap loads the map, then
 * the player, and starts checkTimer, which moves the view while he walks and switches touches on
 * after a delay. A one-finger tap becomes a walk target in content coordinates, while a two-finger
 * gesture closes or opens the UI through the HUD hooks. removeMap empties the content but keeps
 * the layer; stopAll also stops the managers and drops the layer.
 */
#include "world/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/GameSoundManager.h"
#include "data/GameConfigure.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/core/VxTouchSet.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/app/DeviceProfile.h"
#include "ui/ClickAnimation.h"
#include "world/HudHooks.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/StageManager.h"
#include "world/WorldHooks.h"

using gameworld::callHook;
using gameworld::hudHooks;

namespace {

Ref<GameLayer>& sharedLayer() {
  static Ref<GameLayer> layer;
  return layer;
}

CGSize winSize() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->winSize() : CGSizeZero;
}

// The own player when he stands on the map.
RolePlayer* playerOnMap() {
  RoleManager* roles = RoleManager::existing();
  RolePlayer* player = roles ? roles->player() : nullptr;
  return player && player->parent() ? player : nullptr;
}

}  // namespace

GameLayer* GameLayer::shared() {
  Ref<GameLayer>& layer = sharedLayer();
  if (!layer) layer = makeNode<GameLayer>();
  return layer.get();
}

// True as soon as shared() has made the layer, even before it enters a scene.
bool GameLayer::isShowing() { return sharedLayer() != nullptr; }

void GameLayer::stopAll() {
  // This local reference keeps the layer alive to the end of the method, since onExit may clear
  // the shared one while the layer leaves its parent.
  Ref<GameLayer> layer = sharedLayer();
  if (!layer) return;
  layer->removeMap();
  MapManager::stopAll();
  RoleManager::stopAll();
  NPCManager::stopAll();
  layer->removeAllChildrenWithCleanup(true);
  layer->content_ = nullptr;
  layer->removeFromParentAndCleanup(true);
  sharedLayer() = nullptr;
}

bool GameLayer::init() {
  if (!VxLayerColor::init()) return false;
  // The content exists from the start, so that what is placed on the map
  // before the layer enters the scene has a parent.
  setContent(VxLayer::node());
  return true;
}

// Replaces the content node and detaches the old one with its children. A new node that already
// has a parent stays there.
void GameLayer::setContent(Ref<VxNode> content) {
  if (content_ == content) return;
  if (content_) content_->removeFromParentAndCleanup(true);
  content_ = std::move(content);
  if (content_ && !content_->parent()) addChild(content_);
}

void GameLayer::onEnter() {
  setTouchMode(kVxTouchModeAllTouches);
  setTouchPriority(0);
  setTouchEnabled(true);
  VxLayerColor::onEnter();
  if (!content_) setContent(VxLayer::node());
}

void GameLayer::onExit() {
  if (VxDirector* director = VxDirector::sharedDirector()) {
    if (VxTouchDispatcher* dispatcher = director->touchDispatcher()) dispatcher->removeDelegate(this);
  }
  // The base call switches touches off without changing selfIsCanTouch_ or the delay counter,
  // which the override would do.
  VxLayer::setTouchEnabled(false);
  if (sharedLayer().get() == this) sharedLayer() = nullptr;
  VxLayerColor::onExit();
}

// Does nothing when the map already has a parent, so a repeated call is harmless. The map must
// load before the player and both before updatePlayerView, which needs the map's size and the
// player's position.
void GameLayer::showMap() {
  MapManager* map = MapManager::shared();
  if (!map || map->parent() || !content_) return;
  content_->addChild(Ref<VxNode>(map), -1);
  map->loadMap();
  RoleManager::shared()->loadPlayer();
  updatePlayerView();
  // updatePlayerView reports the point only when the view moves, so the starting point is reported
  // here in any case.
  map->checkMapPoint(getContentPoint());
  if (!timerRunning_) {
    schedule(VX_SEL(GameLayer::checkTimer), kTick);
    timerRunning_ = true;
  }
  GameConnection::post(kConnPost_loadMapInit);
  GameSoundManager::shared()->playBackgroundMusic();
}

void GameLayer::removeMap() {
  unschedule(VX_SEL(GameLayer::checkTimer));
  timerRunning_ = false;
  // The floor belongs to the map being left and must not limit the view on the next one.
  viewFloor_.reset();
  if (MapManager* map = MapManager::existing()) map->removeMap();
  if (RoleManager* roles = RoleManager::existing()) roles->clearAllPlayer();
  NPCManager::shared()->clearAllNPC();
  if (StageManager* stage = StageManager::existing()) stage->cleanStageMapData();
  if (content_) content_->removeAllChildrenWithCleanup(true);
  GameSoundManager::shared()->pauseBackgroundMusic();
  if (VxDirector* director = VxDirector::sharedDirector()) director->purgeCachedData();
}

// Second half of setTouchEnabled(true): counts time up to kTouchDelay, then enables touches once.
// Setting the counter to kTouchTimeOff keeps the branch from running again on later ticks.
void GameLayer::checkTimer(float dt) {
  if (checkOpenTouchTime_ < kTouchDelay) {
    checkOpenTouchTime_ += dt;
  } else if (selfIsCanTouch_ && checkOpenTouchTime_ < kTouchTimeOff) {
    checkOpenTouchTime_ = kTouchTimeOff;
    VxLayer::setTouchEnabled(true);
  }
  updateFocus();
}

void GameLayer::updateFocus() {
  RolePlayer* player = playerOnMap();
  // isAction_ makes the view follow even when the player's own walk is not running.
  if ((player && player->isMoving()) || isAction_) updatePlayerView();
}

void GameLayer::updatePlayerView() {
  RolePlayer* player = playerOnMap();
  if (!player || !content_) return;
  const CGSize map = MapManager::shared()->size();
  std::optional<CGPoint> offset = cameraOffset(content_->position(), player->position(), winSize(), map);
  if (viewFloor_) {
    // Without an answer the player already shows in the centre.
    const CGPoint floored =
        floorOffset(offset.value_or(content_->position()), player->position().y, winSize(), map, *viewFloor_);
    offset = floored;
    // With a floor the player may stand off centre for good, so cameraOffset keeps giving an
    // answer; dropping an unchanged one avoids moving the content and checking the map point every
    // tick.
    if (floored.x == content_->position().x && floored.y == content_->position().y) offset.reset();
  }
  if (!offset) return;
  content_->setPosition(*offset);
  MapManager::shared()->checkMapPoint(*offset);
}

void GameLayer::setViewFloor(std::optional<ViewFloor> floor) {
  viewFloor_ = floor;
  updatePlayerView();
}

// Lowers the view so that the map's bottom strip stays out of sight, but keeps the player at least
// playerRoom above the window's bottom. With bottom 100, playerRoom 50 and playerY 80 the limit is
// max(-100, -30) = -30, which shows him at 50. The limit never passes the map's top edge.
CGPoint GameLayer::floorOffset(CGPoint offset, float playerY, CGSize window, CGSize map,
                               const ViewFloor& floor) {
  if (window.height >= map.height) return offset;
  float highest = std::max(-floor.bottom, floor.playerRoom - playerY);
  highest = std::max(highest, window.height - map.height);
  offset.y = std::min(offset.y, highest);
  return offset;
}

// Gives the content position that centres the player, or nullopt when he is already there. With a
// window 480 wide, a map 1000 wide, content x -100 and player x 500, relX is 400 and the new x is
// -100 + 240 - 400 = -260, within -520 to 0.
std::optional<CGPoint> GameLayer::cameraOffset(CGPoint content, CGPoint player, CGSize win, CGSize map) {
  const int halfW = static_cast<int>(win.width) / 2;
  const int halfH = static_cast<int>(win.height) / 2;
  float cx = content.x;
  float cy = content.y;
  // On a map larger than the window the content sits at 0 or below, so its absolute value is the
  // map coordinate at the window's left edge.
  const float relX = player.x - std::fabs(std::trunc(cx));
  const float relY = player.y - std::fabs(std::trunc(cy));
  if (relX == static_cast<float>(halfW) && relY == static_cast<float>(halfH)) return std::nullopt;
  cx += static_cast<float>(halfW) - relX;
  cy += static_cast<float>(halfH) - relY;
  cx = std::min(cx, 0.0f);
  cy = std::min(cy, 0.0f);
  cx = std::max(cx, win.width - map.width);
  cy = std::max(cy, win.height - map.height);
  // A map narrower than the window cannot fill it, so this replaces the clamped value: 1024
  // against 800 gives a margin of 112 on each side.
  if (win.width > map.width) cx = (win.width - map.width) * 0.5f;
  if (win.height > map.height) cy = (win.height - map.height) * 0.5f;
  return CGPoint{cx, cy};
}

CGPoint GameLayer::getContentPoint() const { return content_ ? content_->position() : CGPointZero; }

CGPoint GameLayer::getPlayerViewPosition() const {
  RoleManager* roles = RoleManager::existing();
  RolePlayer* player = roles ? roles->player() : nullptr;
  return getPlayerViewPosition(player ? player->position() : CGPointZero);
}

CGPoint GameLayer::getPlayerViewPosition(CGPoint mapPoint) const {
  const CGPoint offset = getContentPoint();
  return CGPoint{mapPoint.x + offset.x, mapPoint.y + offset.y};
}

// Disabling works at once, but enabling only restarts the delay; checkTimer does the rest, so
// touches come on only while its schedule runs.
void GameLayer::setTouchEnabled(bool enabled) {
  selfIsCanTouch_ = enabled;
  if (enabled) {
    checkOpenTouchTime_ = 0;
  } else {
    checkOpenTouchTime_ = kTouchTimeOff;
    VxLayer::setTouchEnabled(false);
  }
}

bool GameLayer::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  (void)touch;
  (void)event;
  if (GameConfigure::shared().isPlayerOnChapter()) return false;
  RoleManager* roles = RoleManager::existing();
  RolePlayer* player = roles ? roles->player() : nullptr;
  return player && player->isCanRun();
}

void GameLayer::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  (void)event;
  if (!touch || !content_) return;
  VxDirector* director = VxDirector::sharedDirector();
  if (!director) return;
  const CGPoint gl = director->convertToGL(touch->locationInView());
  CGPoint point = content_->convertToNodeSpace(gl);
  point = CGPoint{std::trunc(point.x), std::trunc(point.y)};
  // Shown before the checks below, so a tap gets its mark even when the player may not walk.
  gameui::ClickAnimation::show(point);
  // vxTouchesEnded calls this method directly, without vxTouchBegan, so the same conditions are
  // tested again here.
  if (GameConfigure::shared().isPlayerOnChapter()) return;
  RolePlayer* player = RoleManager::shared()->player();
  if (!player || !player->isCanRun()) return;
  player->setTargetPoint(CGPointZero);
  RoleManager::shared()->movePlayerTo(point);
  callHook(hudHooks().openChat);
  callHook(gameworld::worldHooks().bindRoleOption, nullptr);
}

void GameLayer::clearGesture() {
  isMultiTouch_ = false;
  touch_distance_ = 0;
  end_touch_distance_ = 0;
  touchCount_ = 0;
}

void GameLayer::vxTouchesBegan(VxTouchSet* touches, VxEvent* event) {
  (void)touches;
  (void)event;
  touch_distance_ = 0;
}

void GameLayer::vxTouchesMoved(VxTouchSet* touches, VxEvent* event) {
  (void)event;
  if (!touches || touches->count() < 2) return;
  isMultiTouch_ = true;
  touchCount_ = static_cast<int>(touches->count());
  const CGPoint a = touches->allObjects()[0]->locationInView();
  const CGPoint b = touches->allObjects()[1]->locationInView();
  const float distance = std::hypot(a.x - b.x, a.y - b.y);
  // Zero means no distance has been taken yet; the first two-finger move sets the start, and later
  // moves change only the end distance.
  if (touch_distance_ == 0) touch_distance_ = distance;
  end_touch_distance_ = distance;
}

void GameLayer::vxTouchesEnded(VxTouchSet* touches, VxEvent* event) {
  const int ended = touches ? static_cast<int>(touches->count()) : 0;
  if (!isMultiTouch_) {
    if (ended == 1) vxTouchEnded(touches->anyObject(), event);
    clearGesture();
    return;
  }
  // Fingers may lift one at a time: with two down, the first lift leaves 1 and returns, and the
  // second reaches 0 and lets the gesture be judged.
  touchCount_ -= ended;
  if (touchCount_ > 0) return;
  const int moved = std::abs(static_cast<int>(std::trunc(touch_distance_ - end_touch_distance_)));
  const int threshold = MapManager::isPad() ? kPinchPad : kPinchPhone;
  if (moved > threshold) {
    // Fingers moved apart, say from 100 to 180, close the UI; moved together, they open it. A
    // change of threshold size or less does nothing.
    if (end_touch_distance_ > touch_distance_) {
      callHook(hudHooks().closeUI);
    } else {
      callHook(hudHooks().openUI);
    }
  }
  clearGesture();
}

void GameLayer::vxTouchesCancelled(VxTouchSet* touches, VxEvent* event) {
  clearGesture();
  if (touches && touches->anyObject()) vxTouchEnded(touches->anyObject(), event);
}
