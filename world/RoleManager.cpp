#include "world/RoleManager.h"

#include <cmath>

#include "data/GameConfigure.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "net/GameConnection.h"
#include "platform/foundation/GeometryText.h"
#include "ui/InfoAlert.h"
#include "ui/Window.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"

namespace {

Ref<RoleManager>& sharedManager() {
  static Ref<RoleManager> manager;
  return manager;
}

void reorder(RolePlayer* player) {
  if (VxNode* parent = player->parent()) {
    parent->reorderChild(player, static_cast<int>(std::trunc(5000 - player->position().y)));
  }
}

}  // namespace

// ---- RolePlayer.

Ref<RolePlayer> RolePlayer::node() { return makeNode<RolePlayer>(); }

bool RolePlayer::init() {
  if (!VxSprite::init()) return false;
  // The placeholder figure when its picture loads; an empty sprite otherwise.
  if (Ref<VxTexture2D> texture = VxTextureCache::sharedTextureCache()->addImage(kFigureImage)) {
    CGRect rect{CGPointZero, texture->contentSize()};
    initWithTexture(texture, rect, false);
  }
  setAnchorPoint(CGPoint{0.5f, 0.0f});
  return true;
}

bool RolePlayer::isCanRun() const { return state_ != 2 && gameui::Window::checkPlayerCanRun(); }

void RolePlayer::setMoving(bool moving) {
  moving_ = moving;
  if (!moving) waypoints_.clear();
}

void RolePlayer::moveAlong(std::vector<CGPoint> points) {
  waypoints_ = std::move(points);
  moving_ = !waypoints_.empty();
  if (moving_) scheduleUpdate();
}

void RolePlayer::stopMove() {
  waypoints_.clear();
  moving_ = false;
  unscheduleUpdate();
}

void RolePlayer::stopMoveAndTask() {
  if (!moving_) return;
  gameui::MovingAlert::removeBanner();
  stopMove();
}

void RolePlayer::update(float dt) {
  float travel = (MapManager::isPad() ? kPadSpeed : kPadSpeed / 2) * dt;
  CGPoint at = position();
  while (travel > 0 && !waypoints_.empty()) {
    const CGPoint next = waypoints_.front();
    const float dx = next.x - at.x;
    const float dy = next.y - at.y;
    const float distance = std::hypot(dx, dy);
    if (distance <= travel) {
      at = next;
      travel -= distance;
      waypoints_.erase(waypoints_.begin());
    } else {
      at = CGPoint{at.x + dx / distance * travel, at.y + dy / distance * travel};
      travel = 0;
    }
  }
  setPosition(at);
  reorder(this);
  if (waypoints_.empty()) stopMove();
}

// ---- RoleManager.

RoleManager* RoleManager::shared() {
  Ref<RoleManager>& manager = sharedManager();
  if (!manager) manager = make<RoleManager>();
  return manager.get();
}

RoleManager* RoleManager::existing() { return sharedManager().get(); }

void RoleManager::stopAll() {
  Ref<RoleManager> manager = std::move(sharedManager());
  if (manager && manager->player_) manager->player_->removeFromParentAndCleanup(true);
}

void RoleManager::reloadPlayers() {
  if (RoleManager* manager = existing()) {
    manager->otherPlayers_.clear();
    manager->loadOtherPlayers();
  }
}

void RoleManager::loadPlayer() {
  MapManager* map = MapManager::existing();
  if (!map || !GameLayer::isShowing() || !player_) return;
  VxNode* content = GameLayer::shared()->content();
  if (!content) return;
  CGPoint tile = map->startPoint();
  const platform::Dict info = GameConfigure::shared().getPlayerInfo();
  const platform::Value& pos = platform::get(info, "pos");
  if (pos.is_string() && platform::intValue(platform::get(info, "mapId")) == map->mapId()) {
    const platform::Point recorded = platform::pointFromString(pos.as_string());
    const CGPoint recordedTile{static_cast<float>(recorded.x), static_cast<float>(recorded.y)};
    if (map->tiledPointIsOpen(recordedTile)) tile = recordedTile;
  }
  player_->stopMove();
  player_->removeFromParentAndCleanup(false);
  player_->setPosition(map->getTileToPosition(tile));
  content->addChild(Ref<VxNode>(player_), static_cast<int>(std::trunc(5000 - player_->position().y)));
}

void RoleManager::movePlayerTo(const CGPoint& point) {
  MapManager* map = MapManager::existing();
  if (!map || !player_ || !player_->parent()) return;
  const MapManager::RunPath path = map->startRun(player_->position(), point);
  if (path.empty()) return;
  std::vector<CGPoint> points;
  if (path.pointText) {
    const platform::Point target = platform::pointFromString(*path.pointText);
    points.push_back(CGPoint{static_cast<float>(target.x), static_cast<float>(target.y)});
  } else {
    // The first node is the tile he stands on.
    for (std::size_t i = 1; i < path.nodes.size(); ++i) points.push_back(map->getTileToPosition(path.nodes[i]->point()));
    if (points.empty()) return;
  }
  map->setPlayerLocation(map->getPositionToTile(point));
  player_->moveAlong(std::move(points));
}

void RoleManager::clearAllPlayer() {
  if (player_) {
    player_->stopMove();
    player_->removeFromParentAndCleanup(true);
  }
  otherPlayers_.clear();
}

void RoleManager::loadOtherPlayers() {
  MapManager* map = MapManager::existing();
  if (!map || !map->isShowMap() || !map->checkMapCanManyPeople()) return;
  GameConnection::request("mapPlayers", std::string_view{}, this, VX_SEL(RoleManager::didLoadPlayers));
}

void RoleManager::didLoadPlayers(const platform::Value& reply, const platform::Value& args) {
  (void)args;
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  otherPlayers_ = platform::listValue(platform::get(reply, "d"));
}
