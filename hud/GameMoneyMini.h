#pragma once
// A small panel showing the player's three currencies on a background plate
// ("images/ui/panel/pMining.png", whose size the panel takes) and keeping
// them current while it is on screen. Screens place it in their layouts and
// read or set the amounts shown.
//
// Children: the plate (tag 8111, z 0) and one GameMoney display per currency
// (8000 "coin1", 8001 "coin2", 8002 "coin3", z 1): the two ingots on the top
// row, the ingot "coin3" after "coin2" (placed again whenever that one's
// width changes), the silver below.

#include <cstdint>

#include "engine/nodes/VxLabelFX.h"  // GameMoney.h makes displays, which need the label whole
#include "engine/nodes/VxSprite.h"
#include "hud/gameCoins.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/GameMoney.h"

class GameMoneyMini : public VxSprite {
 public:
  static constexpr int kBackgroundTag = 8111;
  // The display of currency type t has the tag kMoneyTag + t - 1.
  static constexpr int kMoneyTag = 8000;
  static constexpr const char* kBackgroundImage = "images/ui/panel/pMining.png";

  static Ref<GameMoneyMini> node() { return makeNode<GameMoneyMini>(); }

  // The plate is made once (a panel that enters again keeps it); with the
  // player's data each display is made or given the current amount; then
  // the panel follows "ConnPost_updatePlayerInfo" until it leaves.
  void onEnter() override;
  void onExit() override;

  // Shows the player record's amounts; nothing without player data.
  void updateAll();
  void updateMoneyWithCoin1(const GameCoins& coins);
  // Type 1, 2 or 3: that display's amount; other types change nothing.
  void setCoin(std::int32_t type, std::int32_t count);
  // Type 1, 2 or 3: that display's amount; 0 for other types or a missing
  // display.
  std::int32_t getCoin(std::int32_t type) const;

  gameui::GameMoney* moneyDisplay(std::int32_t type) const;

 private:
  void playerInfoUpdated(const platform::Notification& notification);
  void placeDisplays();
  void placeSecondIngot();

  bool observing_ = false;
};
