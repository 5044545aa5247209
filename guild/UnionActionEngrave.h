#pragma once
// Guild action 4, the engraving: asks "allyGraveEnter" how many engravings
// are left ("d" "gn1", "gn2"). With none of either a toast says so and the
// action waits until the guild map drops it; else it walks the player to the
// map's spot of type 4 and, while the guild map layer exists, opens the
// engraving window (type 22) 0.01 s after arriving. A failed reply, or no
// spot on the map, stops the action without a walk.
//
// Main thread only.

#include "guild/UnionAction.h"

class UnionActionEngrave : public UnionAction {
 public:
  static constexpr int kActionNumber = 4;
  static constexpr int kWindowType = 22;
  static constexpr double kOpenDelay = 0.01;

  void action() override;
  void didGetAllyEngrave(const platform::Value& reply, const platform::Value& arg);
  void doAction();
  void didMoveToTargetPoint();
  void openWindow();
};
