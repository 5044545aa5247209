#pragma once
// Guild action 1, the money cat: asks "allyCatEnter" how many collections
// are left ("d" "cn"). With none a toast says so and the action waits until
// the guild map drops it; else it walks the player to the map's spot of
// type 1 and opens the cat window (type 32) on arrival. A failed reply, or
// no spot on the map, stops the action without a walk.
//
// Main thread only.

#include "guild/UnionAction.h"

class UnionActionCat : public UnionAction {
 public:
  static constexpr int kActionNumber = 1;
  static constexpr int kWindowType = 32;

  void action() override;
  void didGetAllyCat(const platform::Value& reply, const platform::Value& arg);
  void doAction();
  void didMoveToTargetPoint();
};
