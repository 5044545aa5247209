#pragma once
// The actors on the map, until the figures are built: the signed-in player's
// own actor, which stands on the map as the placeholder figure and walks
// along the map manager's paths, at a steady speed, one tile centre after
// the other. Other players are asked for ("mapPlayers") but not shown yet.

#include <cstdint>
#include <vector>

#include "engine/nodes/VxSprite.h"
#include "platform/foundation/Value.h"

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
  bool moving_ = false;
  CGPoint targetPoint_{};
  std::vector<CGPoint> waypoints_;
};

class RoleManager : public platform::Object {
 public:
  // The manager, made on first use with the player's actor.
  static RoleManager* shared();
  static RoleManager* existing();
  static void stopAll();
  // When the manager exists: the other players are asked for again.
  static void reloadPlayers();

  RolePlayer* player() const { return player_.get(); }

  // Puts the own player on the map shown by the world layer: on his recorded
  // tile ("pos" of the player record) when it is open, else on the map's
  // start tile; z = trunc(5000 - y).
  void loadPlayer();
  // Walks the own player to the map point along the map manager's path;
  // records the target tile as the player's location first. No path: no walk.
  void movePlayerTo(const CGPoint& point);
  // Takes the players off the map.
  void clearAllPlayer();
  // Asks the server for the other players of the map ("mapPlayers") when
  // the map is shown and its type has other players.
  void loadOtherPlayers();
  void didLoadPlayers(const platform::Value& reply, const platform::Value& args);
  // The entries of the last "mapPlayers" reply.
  const platform::List& otherPlayers() const { return otherPlayers_; }

 private:
  Ref<RolePlayer> player_ = RolePlayer::node();
  platform::List otherPlayers_;
};
