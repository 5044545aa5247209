#pragma once
// The battle manager, as far as the rest of the game asks it: whether a
// battle runs. The battle code sets it when a battle starts and ends.

class FightManager {
 public:
  static bool isFighting();
  static void setFighting(bool fighting);
};
