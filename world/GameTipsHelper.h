#pragma once
// The upgrade tips, as far as the game scene asks them for now: not built
// yet, so starting and stopping them do nothing.

class GameTipsHelper {
 public:
  static void start() {}
  static void stopAll() {}
};
