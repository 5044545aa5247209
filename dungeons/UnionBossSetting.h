#pragma once
// The guild boss time setting, opened over the guild window. Until the
// dungeon subsystem builds the dialog, showing it only counts the calls,
// which tests read.

class UnionBossSetting {
 public:
  static void show() { ++showCalls(); }

  // How often show ran since the last reset.
  static int& showCalls() {
    static int calls = 0;
    return calls;
  }
};
