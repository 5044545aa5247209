#pragma once
// The action ring around another player, as far as the world asks it for
// now: not built yet, so there is nothing to bind or stop.

class VxNode;

class RoleOption {
 public:
  // Binds the ring to a player's figure; none unbinds it.
  static void binding(VxNode* player) { (void)player; }
  static void stopAll() {}
};
