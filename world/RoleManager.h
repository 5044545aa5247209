#pragma once
// The actors on the map, until the figures are built: the signed-in player's
// own actor, which stands on the map as the placeholder figure and walks
// along the map manager's paths, at a steady speed, one tile centre after
// the other. Other players are asked for ("mapPlayers") but not shown yet.

#include <cstdint>
#include <vector>

#include "world/RolePlayer.h"
#include "platform/foundation/Value.h"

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
