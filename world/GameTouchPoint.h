#pragma once
// The touch cursor, as far as the game scene asks it for now: not built
// yet, so starting and stopping it do nothing.

class GameTouchPoint {
 public:
  static void start() {}
  static void stopAll() {}
};
