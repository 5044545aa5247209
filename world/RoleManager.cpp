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

}  // namespace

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
