/*
 * Shows three currency amounts on a plate and refreshes them on player news. onEnter makes or
 * refreshes the displays, places them and starts observing; each later notification goes through
 * updateAll and updateMoneyWithCoin1, which set the amounts and move the third display again. The
 * displays are found by tag rather than held in fields, so the methods put up with a missing one.
 */
#include "hud/GameMoneyMini.h"

#include "data/GameConfigure.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "ui/GameMoney.h"
#include "ui/uiDevice.h"

using gameui::GameMoney;

void GameMoneyMini::onEnter() {
  VxSprite::onEnter();
  // Comes before the displays, because the plate sets the content size and placeDisplays measures
  // rows down from its height.
  if (!getChildByTag(kBackgroundTag)) {
    if (Ref<VxSprite> plate = VxSprite::spriteWithFile(kBackgroundImage)) {
      setContentSize(plate->contentSize());
      // The figures are pale gold: the plate's light field is tinted to dark
      // wood under them.
      plate->setColor(_vxColor3B{96, 70, 50});
      plate->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
      addChild(plate, 0, kBackgroundTag);
    }
  }
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  if (!player.empty()) {
    const GameCoins coins = gameCoinsFromPlayer(player);
    for (std::int32_t type = 1; type <= 3; ++type) {
      if (GameMoney* shown = moneyDisplay(type)) {
        shown->setMoneyValue(coins.byType(type));
      } else if (Ref<GameMoney> made = GameMoney::gameMoneyWithType(type, coins.byType(type))) {
        // With the anchor in the lower left corner, a display's x is its left edge, which
        // placeSecondIngot relies on.
        made->setAnchorPoint(CGPoint{0, 0});
        addChild(made, 1, kMoneyTag + type - 1);
      }
    }
    placeDisplays();
  }
  // The flag keeps a single registration if the panel is entered again without having left.
  if (!observing_) {
    GameConnection::addPost(kConnPost_updatePlayerInfo, this, VX_SEL(GameMoneyMini::playerInfoUpdated));
    observing_ = true;
  }
}

void GameMoneyMini::onExit() {
  // News is missed while the panel is off the scene; the next onEnter reads the amounts afresh.
  if (observing_) {
    GameConnection::removePostTarget(this);
    observing_ = false;
  }
  VxSprite::onExit();
}

GameMoney* GameMoneyMini::moneyDisplay(std::int32_t type) const {
  if (type < 1 || type > 3) return nullptr;
  return dynamic_cast<GameMoney*>(getChildByTag(kMoneyTag + type - 1));
}

void GameMoneyMini::placeDisplays() {
  const bool pad = gameui::onPad();
  const float h = contentSize().height;
  if (GameMoney* coin2 = moneyDisplay(2)) coin2->setPosition(pad ? CGPoint{20, h - 30} : CGPoint{10, h - 15});
  placeSecondIngot();
  if (GameMoney* coin1 = moneyDisplay(1)) coin1->setPosition(pad ? CGPoint{20, h - 60} : CGPoint{10, h - 30});
}

void GameMoneyMini::placeSecondIngot() {
  GameMoney* coin3 = moneyDisplay(3);
  if (!coin3) return;
  const bool pad = gameui::onPad();
  const float h = contentSize().height;
  GameMoney* coin2 = moneyDisplay(2);
  const float after = coin2 ? coin2->contentSize().width : 0;
  // On the pad the second display starts at 20, so with a width of 80 it ends at 100 and the third
  // starts at 104. On a phone the gap is 2 points.
  coin3->setPosition(pad ? CGPoint{after + 24, h - 30} : CGPoint{after + 12, h - 15});
}

void GameMoneyMini::playerInfoUpdated(const platform::Notification& notification) {
  (void)notification;
  updateAll();
}

void GameMoneyMini::updateAll() {
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  // Without a player record the amounts already shown stay as they are.
  if (player.empty()) return;
  updateMoneyWithCoin1(gameCoinsFromPlayer(player));
}

void GameMoneyMini::updateMoneyWithCoin1(const GameCoins& coins) {
  for (std::int32_t type = 1; type <= 3; ++type) {
    if (GameMoney* shown = moneyDisplay(type)) shown->setMoneyValue(coins.byType(type));
  }
  placeSecondIngot();
}

void GameMoneyMini::setCoin(std::int32_t type, std::int32_t count) {
  if (GameMoney* shown = moneyDisplay(type)) shown->setMoneyValue(count);
}

std::int32_t GameMoneyMini::getCoin(std::int32_t type) const {
  const GameMoney* shown = moneyDisplay(type);
  return shown ? shown->moneyValue() : 0;
}
