#pragma once
// The merchant's window on the arena's ground (player 7 with 1000 silver and
// 70 ingots, item 9 and fate 8, the link on a fake socket) with the events'
// window makers and four goods rows: 1 two pieces of item 9 for 300 silver,
// 2 one for 30 ingots, 3 five for 500 ingots, 4 one for 5000 silver.

#include "data/GameDB.h"
#include "events/Businessman.h"
#include "events/GoodsItem.h"
#include "events/installEventsUiHooks.h"
#include "tests/dungeons/ArenaFixture.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"

namespace eventstest {

class MerchantFixture : public dungeonstest::ArenaFixture {
 protected:
  void SetUp() override {
    ArenaFixture::SetUp();
    if (HasFatalFailure()) return;
    gameui::Window::setPanelMakers(eventsWindowMakers());
    auto row = [](int iid, int count, int silver, int ingots) {
      return platform::Dict{{"iid", iid}, {"c", count}, {"coin1", silver}, {"coin3", ingots}};
    };
    ASSERT_TRUE(GameDB::shared()->writeDB(platform::Dict{{"1", row(9, 2, 300, 0)},
                                                         {"2", row(9, 1, 0, 30)},
                                                         {"3", row(9, 5, 0, 500)},
                                                         {"4", row(9, 1, 5000, 0)}},
                                          "shop"));
  }
  void TearDown() override {
    GameConfigure::shared().recordPlayerSetting(GoodsItem::kRemindKey, platform::Value(false));
    Businessman::setButtonTouch(false);
    ArenaFixture::TearDown();
  }

  // Opens window 20 through the window host.
  Businessman* openMerchant(Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    gameui::Window::shared()->showWindow(Businessman::kWindowType, true);
    advance(0.5);
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<Businessman*>(host->getChildByTag(Businessman::kWindowType)) : nullptr;
  }
  static std::string shopReply(std::string_view ret, std::string_view lately = "[]") {
    return R"({"s":1,"f":"shop","d":{"ret":)" + std::string(ret) + R"(,"lately":)" + std::string(lately) +
           "}}";
  }
  static gameui::MessageAlert* alertShown() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }
};

}  // namespace eventstest
