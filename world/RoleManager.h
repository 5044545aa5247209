#pragma once
// The actors on the map. For now only the signed-in player's own actor,
// which knows its hero and whether it walks.

#include <cstdint>

#include "engine/core/VxNode.h"

class RolePlayer : public VxNode {
 public:
  static Ref<RolePlayer> node() { return makeNode<RolePlayer>(); }

  // The id of the player's hero.
  std::int32_t role_id() const { return roleId_; }
  void setRoleId(std::int32_t roleId) { roleId_ = roleId; }

  // Whether the actor walks (to a tap or a quest target).
  bool isMoving() const { return moving_; }
  void setMoving(bool moving) { moving_ = moving; }
  // When the actor walks: the path-finding banner goes and the walk stops.
  // Otherwise nothing.
  void stopMoveAndTask();

 private:
  std::int32_t roleId_ = 0;
  bool moving_ = false;
};

class RoleManager : public platform::Object {
 public:
  // The manager, made on first use with the player's actor.
  static RoleManager* shared();
  static void stopAll();

  RolePlayer* player() const { return player_.get(); }

 private:
  Ref<RolePlayer> player_ = RolePlayer::node();
};
