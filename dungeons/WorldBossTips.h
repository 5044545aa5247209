#pragma once
// The world boss tip banner. Until the dungeon subsystem builds the banner,
// hiding it only counts the calls, which tests read.

class WorldBossTips {
 public:
  // Removes the banner.
  static void hide() { ++hideCalls(); }

  // How often hide ran since the last reset.
  static int& hideCalls() {
    static int calls = 0;
    return calls;
  }
};
