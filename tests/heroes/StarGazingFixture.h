#pragma once
// What the star-gazing tests share: the world fixture's scene on the
// virtual clock with its link writing to a fake socket, the static rows the
// room reads (settings, fates of qualities 1 to 3, the day's draw prices,
// the player's role) and a player with a wait list, solid stand-ins for the
// room's pictures (the blue effect only: its other effects have no frames),
// the room opened through its maker and replies fed back by action.
//
// Settings: silver draws a day "0:20|3:30", ingot draws "0:10|3:15",
// ingots from VIP 2, batches from VIP 1, a batch costs 10 single prices.
// Fates 1 天机 (quality 1), 21 破军 (2), 31 贪狼 (3). Draw n of the day costs
// 100 x n silver and 10 + n ingots (coin2 10, coin3 n). The player: VIP 2,
// 50000 silver, 500 + 200 ingots, role 1 (offset 20), a bag of 60 with
// nothing in it.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "engine/input/VxMenuItem.h"
#include "heroes/GuanXingRoom.h"
#include "heroes/starGazing.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/support/WorldNames.h"
#include "tests/world/RolesFixture.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"

namespace stargazetest {

using platform::Dict;
using platform::List;
using platform::Value;
using Idiom = platform::DeviceProfile::Idiom;

// A wait entry of type 1 holding items (letter, template id, count, trade).
struct StarItem {
  const char* letter;
  int id;
  int count;
  int trade;
};
inline Value starEntry(int id, const std::vector<StarItem>& items) {
  List list;
  for (const StarItem& item : items) {
    list.push_back(Dict{{"t", item.letter}, {"i", item.id}, {"c", item.count}, {"tr", item.trade}});
  }
  return Dict{{"id", id}, {"type", 1}, {"items", platform::toJson(Value(list))}};
}

class StarGazingFixture : public worldtest::RolesFixture {
 protected:
  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    writeTables();
    writePictures();
    hooks_->errorText = [](int code) { return "错误 " + std::to_string(code); };
    // The player's settings as the client keeps them.
    hooks_->playerSetting = [](const std::string& key) {
      return GameConfigure::shared().getPlayerRecord(key);
    };
    hooks_->recordPlayerSetting = [](const std::string& key, const Value& value) {
      GameConfigure::shared().recordPlayerSetting(key, value);
    };
  }

  void TearDown() override {
    platform::UserDefaults::standard().setObject(fmt::format("{}+{}", GuanXingRoom::kRemindKey, kOwnId),
                                                 Value());
    gameui::Window::stopAll();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    GameConnectionHelper::stopAll();
    RolesFixture::TearDown();
  }

  static void writeTables(const std::string& silverMax = "0:20|3:30",
                          const std::string& ingotMax = "0:10|3:15") {
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"hitFateCoin1Max", silverMax},
                                {"hitFateCoin2Max", ingotMax},
                                {"hitFateCoin2Vip", 2},
                                {"hitFateBatchVip", 1},
                                {"hitFateBatchNum", 10},
                                {"vipLvBags", "0:60|9:60"}},
                           "setting"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"id", 1}, {"name", "天机"}, {"quality", 1}}},
                                {"21", Dict{{"id", 21}, {"name", "破军"}, {"quality", 2}}},
                                {"31", Dict{{"id", 31}, {"name", "贪狼"}, {"quality", 3}}}},
                           "fate"));
    Dict costs;
    for (int n = 1; n <= 40; ++n) {
      costs[std::to_string(n)] = Dict{{"id", n}, {"coin1", 100 * n}, {"coin2", 10}, {"coin3", n}};
    }
    ASSERT_TRUE(db.writeDB(costs, "fate_cost"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"id", 1}, {"name", "林动"}, {"offset", 20}}}}, "role"));
  }

  // The sample world's rows of these records in the static store, in place
  // of the fixture's own: what the pictures of the room show.
  static void writeWorldTables(std::initializer_list<const char*> records) {
    for (const char* record : records) {
      const auto* rows = vxtest::sampleWorldRows(record);
      ASSERT_NE(rows, nullptr) << record;
      Dict table;
      for (const auto& [id, row] : *rows) table[id] = row;
      ASSERT_TRUE(GameDB::shared()->writeDB(table, record)) << record;
    }
  }

  // The room's pictures, solid, at their sizes in phone points and under
  // "-ipad"; the blue effect's two frames.
  void writePictures() {
    struct Picture {
      std::string name;
      int w, h;
      vxtest::Rgba colour;
    };
    std::vector<Picture> pictures = {
        {"images/ui/wback/GXRBack2.jpg", 568, 30, {20, 20, 50, 255}},
        {"images/ui/panel/GXRDownImage.png", 568, 90, {70, 66, 96, 255}},
        {"images/ui/panel/GXRMoneyBack.png", 150, 40, {16, 20, 52, 255}},
        {"images/ui/button/bt_GXRDir.png", 20, 28, {226, 188, 104, 255}},
        {"images/ui/panel/GXRCard.png", 24, 24, {58, 60, 84, 255}},
        {"images/ui/common/yuanbao.png", 10, 8, {255, 206, 20, 255}},
        {"images/ui/panel/uiguanxing-b/0.png", 120, 120, {80, 170, 255, 255}},
        {"images/ui/panel/uiguanxing-b/1.png", 120, 120, {80, 170, 255, 255}},
    };
    for (const char* stem : {"bt_random_guanxing", "bt_bat_random_guanxing", "bt_height_guanxing",
                             "bt_bat_height_guanxing", "bt_gxr_all_get"}) {
      for (int state = 1; state <= 3; ++state) {
        pictures.push_back(
            {fmt::format("images/ui/button/{}_{}.png", stem, state), 60, 22, {44, 118, 190, 255}});
      }
    }
    for (const Picture& p : pictures) {
      writeSolid(p.name, p.w, p.h, p.colour);
      writeSolid(padName(p.name), p.w * 2, p.h * 2, p.colour);
    }
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  static datatest::PlayerRecordBuilder starRecord(const List& waiting = {}) {
    datatest::PlayerRecordBuilder record(kOwnId);
    record.player("rid", 1)
        .player("level", 30)
        .player("vip", 2)
        .player("coin1", 50000)
        .player("coin2", 500)
        .player("coin3", 200)
        .hero(1, 1)
        .set("iwait", waiting);
    return record;
  }

  // The room on the device, for the record; its entry request not answered.
  GuanXingRoom* open(Idiom idiom = Idiom::Pad, const datatest::PlayerRecordBuilder& record = starRecord(),
                     bool tall = false) {
    start(idiom, tall);
    GameConfigure::shared().initPlayerData(record.build());
    GuanXingRoom::showViwer();
    advance(0.25);
    return room();
  }
  static GuanXingRoom* room() {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<GuanXingRoom*>(host->getChildByTag(GuanXingRoom::kWindowType)) : nullptr;
  }
  // The room opened and its "enterHitFate" answered with the draws left.
  GuanXingRoom* openWithCounts(int silver, int ingot, int free, Idiom idiom = Idiom::Pad,
                               const datatest::PlayerRecordBuilder& record = starRecord()) {
    GuanXingRoom* opened = open(idiom, record);
    answerTo("enterHitFate",
             fmt::format(R"({{"s":1,"d":{{"num1":{},"num2":{},"num3":{}}}}})", silver, ingot, free));
    // The strip filled anew: its cards at their slots.
    advance(0.6);
    return opened;
  }

  // The parameters of each request of that action sent so far.
  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }
  // Answers the newest request of that action still waiting.
  void answerTo(std::string_view action, std::string_view reply) {
    gamelinktest::answerNewest(socket_, action, reply);
  }

  // A touch at a point of the room's own space.
  CGPoint onScreen(CGPoint inRoom) const { return room()->convertToWorldSpace(inRoom); }
  void tapRoom(CGPoint inRoom) { tap(onScreen(inRoom)); }
  void tapItem(int tag) {
    VxMenuItem* item = room()->menuItem(tag);
    ASSERT_NE(item, nullptr) << tag;
    tap(item->convertToWorldSpace(CGPoint{item->contentSize().width / 2, item->contentSize().height / 2}));
  }
  // Steps until the room is idle (at most 10 s of frames).
  bool settle() {
    for (int i = 0; i < 640; ++i) {
      if (room()->state() == GuanXingRoom::kStateIdle && !room()->isDisplay()) return true;
      step();
    }
    return false;
  }
};

}  // namespace stargazetest
