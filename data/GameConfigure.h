#pragma once
// The single player-state store: the account bookkeeping of BaseGameConfig
// and the signed-in player's state built on it.

#include <cstdint>

#include "data/BaseGameConfig.h"

class GameConfigure : public BaseGameConfig {
 public:
  // The one store of the process, made on first use.
  static GameConfigure& shared();

  // The server time in seconds, as the link last set it.
  std::int32_t time() const { return time_; }
  void setTime(std::int32_t time) { time_ = time; }

  // ---- Life cycle, the player list, client attributes and the "player"
  // fields (GameConfigure.cpp, GameConfigurePlayer.cpp).

  // ---- Bag lists and lookups (GameConfigureBag.cpp).

  // ---- Wait items, buffs, union, VIP and other fields (GameConfigureFields.cpp).

  // ---- Package updates and reward lists (GameConfigurePackage.cpp).

 private:
  std::int32_t time_ = 0;
};
