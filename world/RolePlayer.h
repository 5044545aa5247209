#pragma once
// A player standing on the map. Until the figures are built it shows the
// placeholder figure and walks along the map manager's paths, at a steady
// speed, one tile centre after the other.

#include <cstdint>
#include <vector>

#include "engine/nodes/VxSprite.h"

class RolePlayer : public VxSprite {
 public:
  // The placeholder figure.
  static constexpr const char* kFigureImage = "images/defaultViewer.png";
  // Walking speed in map points a second on the pad (halved on a phone).
  static constexpr float kPadSpeed = 240.0f;

  static Ref<RolePlayer> node();
  bool init() override;

  // The id of the player's hero.
  std::int32_t role_id() const { return roleId_; }
  void setRoleId(std::int32_t roleId) { roleId_ = roleId; }

  // Whether the actor walks (to a tap or a quest target).
  bool isMoving() const { return moving_; }
  void setMoving(bool moving);
  // Whether the player may walk now: not while blocked (state 2) nor while
  // a window keeps him (Window::checkPlayerCanRun).
  bool isCanRun() const;
  std::int32_t state() const { return state_; }
  // The figure's facing (1 up .. 5 down; 0 before any); 0 is ignored.
  std::int32_t roleDir() const { return roleDir_; }
  void setRoleDir(std::int32_t dir) {
    if (dir != 0) roleDir_ = dir;
  }
  void setState(std::int32_t state) { state_ = state; }
  // The point a quest walks him to; (0, 0) for none.
  const CGPoint& targetPoint() const { return targetPoint_; }
  void setTargetPoint(const CGPoint& point) { targetPoint_ = point; }

  // Walks through the points (map points) in order.
  void moveAlong(std::vector<CGPoint> points);
  // When the actor walks: the path-finding banner goes and the walk stops.
  // Otherwise nothing.
  void stopMoveAndTask();
  // The walk stops where he is.
  void stopMove();
  // The points still ahead of him.
  const std::vector<CGPoint>& waypoints() const { return waypoints_; }

  void update(float dt) override;

 private:
  std::int32_t roleId_ = 0;
  std::int32_t state_ = 0;
  std::int32_t roleDir_ = 0;
  bool moving_ = false;
  CGPoint targetPoint_{};
  std::vector<CGPoint> waypoints_;
};
