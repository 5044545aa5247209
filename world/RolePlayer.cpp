#include "world/RolePlayer.h"

#include <cmath>

#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "ui/InfoAlert.h"
#include "ui/Window.h"
#include "world/MapManager.h"

namespace {

void reorder(RolePlayer* player) {
  if (VxNode* parent = player->parent()) {
    parent->reorderChild(player, static_cast<int>(std::trunc(5000 - player->position().y)));
  }
}

}  // namespace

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

