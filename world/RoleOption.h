#pragma once
// The action ring around another player, as far as the world asks it for
// now: the ring itself is not built yet, so binding only records which
// player it is bound to (not held: a player gone unbinds it).

#include "engine/core/VxNode.h"
#include "platform/foundation/WeakRef.h"

class RoleOption {
 public:
  // Binds the ring to a player's figure; none unbinds it.
  static void binding(VxNode* player) {
    bound() = player;
    if (player) ++bindings();
  }
  // The player the ring is bound to, or null.
  static VxNode* role() { return bound().lock().get(); }
  static void setRole(VxNode* player) { bound() = player; }
  // How many times the ring was bound to a player since the last stopAll.
  static int& bindings() {
    static int count = 0;
    return count;
  }
  static void stopAll() {
    bound().reset();
    bindings() = 0;
  }

 private:
  static platform::WeakRef<VxNode>& bound() {
    static platform::WeakRef<VxNode> node;
    return node;
  }
};
