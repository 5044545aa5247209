#pragma once
// The story effects over the map, as far as the game scene asks them for
// now: none are built yet, so stopping them does nothing.

class GameEffects {
 public:
  static void stopAll() {}
};
