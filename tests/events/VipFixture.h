#pragma once
// The top-up window's halves on the merchant's ground (the events' window
// makers, the layout judgement): VIP levels 0 to 10
// (level L needs L x 100 paid, level 10 needs 0), "rule" rows 101 to 110 of
// the VIP pages save 107 (row 106 has a title only, no gift), a player at a
// chosen VIP level and amount paid, and the VIP detail or a package list put
// straight on the scene.

#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "events/ExchangeDetail.h"
#include "events/ExchangeItem.h"
#include "events/ExchangeManager.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/events/MerchantFixture.h"

namespace eventstest {

class VipFixture : public MerchantFixture {
 protected:
  void SetUp() override {
    MerchantFixture::SetUp();
    if (HasFatalFailure()) return;
    writeVipLevels("0:0|100:1|200:2|300:3|400:4|500:5|600:6|700:7|800:8|900:9|0:10");
    platform::Dict rules;
    for (int level = 1; level <= 10; ++level) {
      if (level == 7) continue;
      const std::string n = std::to_string(level);
      // Titles as the world's rows write them: the page's plate already
      // shows the level, the title names its privileges.
      rules[std::to_string(level + 100)] =
          level == 6 ? platform::Dict{{"info", "VIP6特权"}}
                     : platform::Dict{{"info", "VIP" + n + "特权ZZZ每日福利" + n +
                                                   "*点击|查看礼包#FEF46F#18#0#AAA::" + n + "|ZZZ礼包" + n}};
    }
    ASSERT_TRUE(GameDB::shared()->writeDB(rules, "rule"));
  }

  static void writeVipLevels(const std::string& value) {
    platform::Dict settings{{"qcolors", "1:00ee00|2:0099ff|3:cc00ff"}};
    if (!value.empty()) settings["vipLevels"] = value;
    ASSERT_TRUE(GameDB::shared()->writeDB(settings, "setting"));
  }
  // The player record with the VIP level, the amount paid and "Payed".
  static void setVipPlayer(int vip, long long paid, int payed = 0) {
    datatest::PlayerRecordBuilder record(7);
    record.player("coin2", 50).player("level", 23).player("vip", vip).player("vipCoin", paid).player("Payed", payed);
    GameConfigure::shared().initPlayerData(record.build());
  }
  // The player's level raised in place (what the top-up push does).
  static void raiseVip(int vip, long long paid) {
    platform::Dict player = GameConfigure::shared().getPlayerInfo();
    player["vip"] = vip;
    player["vipCoin"] = paid;
    GameConfigure::shared().updatePlayerInfo(player);
  }

  // A detail made for the player now, entered on the scene and refreshed.
  ExchangeDetail* showDetail() {
    start(Idiom::Pad);
    Ref<ExchangeDetail> detail = ExchangeDetail::node();
    scene_->addChild(detail, 1);
    detail->updateDetail();
    return detail.get();
  }

  // Packages {"id", "coin", "freeCoin", "name"}, one per coin count, ids
  // from 1.
  static platform::List packages(const std::vector<int>& coins) {
    platform::List list;
    int id = 1;
    for (int coin : coins) {
      list.push_back(platform::Dict{
          {"id", id}, {"coin", coin}, {"freeCoin", coin >= 1000 ? coin / 10 : 0}, {"name", "元宝" + std::to_string(coin)}});
      ++id;
    }
    return list;
  }
};

}  // namespace eventstest
