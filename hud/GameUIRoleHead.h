#pragma once
// The HUD's role head, as far as the HUD root needs it until the head itself
// is built: a layer that keeps the level and the amounts it was last given.
// It draws nothing yet.

#include <cstdint>

#include "engine/input/VxLayer.h"
#include "hud/gameCoins.h"

class GameUIRoleHead : public VxLayer {
 public:
  static Ref<GameUIRoleHead> node() { return makeNode<GameUIRoleHead>(); }

  void updateStatus(std::int32_t mapType) { mapType_ = mapType; }
  std::int32_t mapType() const { return mapType_; }
  void updateLevel(std::int32_t level) { level_ = level; }
  std::int32_t level() const { return level_; }
  // The head shows the first ingot ("coin2"), the second ingot ("coin3") and
  // the silver ("coin1"), in that order.
  void updateMoneyWithYuanBao01(const GameCoins& coins) { coins_ = coins; }
  std::int32_t yuanBao01() const { return coins_.coin2; }
  std::int32_t yuanBao02() const { return coins_.coin3; }
  std::int32_t yinBi() const { return coins_.coin1; }
  const GameCoins& coins() const { return coins_; }

 private:
  std::int32_t mapType_ = 0;
  std::int32_t level_ = 0;
  GameCoins coins_;
};
