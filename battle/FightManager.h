#pragma once
// The battle manager, as far as the rest of the game asks it: whether a
// battle runs, and where the battle driver hands a computed record. The battle
// code sets it when a battle starts and ends.

#include "platform/foundation/Value.h"

class FightManager {
 public:
  static bool isFighting();
  static void setFighting(bool fighting);

  static FightManager* shared();
  // The record of the battle just computed and whether the user won.
  void seleFightResult(const platform::Dict& record, bool isUserWin);
  void playFightResult();
};
