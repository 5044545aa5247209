#pragma once
// The player's three currencies (silver "coin1", the two kinds of ingot
// "coin2" and "coin3") carried together, so that no caller can put one in
// the place of another whatever order an operation names them in.

#include <cstdint>

#include "platform/foundation/Value.h"

struct GameCoins {
  std::int32_t coin1 = 0;
  std::int32_t coin2 = 0;
  std::int32_t coin3 = 0;

  // The amount of currency type 1, 2 or 3; 0 for any other type.
  std::int32_t byType(std::int32_t type) const {
    switch (type) {
      case 1:
        return coin1;
      case 2:
        return coin2;
      case 3:
        return coin3;
      default:
        return 0;
    }
  }

  friend bool operator==(const GameCoins&, const GameCoins&) = default;
};

// "coin1", "coin2" and "coin3" of a player record (0 where missing).
inline GameCoins gameCoinsFromPlayer(const platform::Dict& player) {
  return GameCoins{platform::intValue(platform::get(player, "coin1")),
                   platform::intValue(platform::get(player, "coin2")),
                   platform::intValue(platform::get(player, "coin3"))};
}
