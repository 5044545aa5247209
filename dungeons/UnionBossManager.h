#pragma once
// The guild boss event (guild action 5). Until the dungeon subsystem builds
// the event, entering it only counts the calls, which tests read.

class UnionBossManager {
 public:
  // Starts the guild boss event.
  static void enterUnionBoss() { ++enterCalls(); }

  // How often enterUnionBoss ran since the last reset.
  static int& enterCalls() {
    static int calls = 0;
    return calls;
  }
};
