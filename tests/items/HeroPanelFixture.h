#pragma once
// What the hero panel, worn-slot and description pop-up tests share: the
// world fixture's scene on the virtual clock and its link writing to a fake
// socket, the store over a few static rows, a player with two heroes, a worn
// piece and a small bag, the possessions cache started on it, and a stand-in
// hero panel that notes what the items code asks of it.
//
// Rows: set 7 (quality 2, lv 10), set 8 (quality 4, lv 10), set 9 (quality
// 5, lv 20, worn from "limit"). Pieces: 3001 head set 7, 3011 head set 8,
// 3021 head set 9 limit 50, 3002 body set 7. Items: 41 material, 42 chip,
// 43 chest, 44 gift of level 40, 45 expendable. Strengthening moves cost
// "mvCoin" 500 at level 3 and 2000 at level 8.
// Heroes' level rows: role 11 and role 12 at level 30, powers 521 and 495.
// Player: level 30 with 5000 silver; hero 1 (role 11) wears 501 (3001,
// level 8) on the head; hero 2 (role 12) wears nothing. Bag: 601 (3011,
// level 3), 602 (3021), 603 (3002), stacks 701 (41 x 5), 702 (42 x 6),
// 703 (42 x 3), 704 (43 x 1), 705 (44 x 1), fate 801 (21).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/PlayerDataHelper.h"
#include "items/HeroPanelLink.h"
#include "platform/foundation/RunLoop.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/data/WorldStoreTestSupport.h"
#include "tests/world/RolesFixture.h"
#include "ui/AlertManager.h"
#include "ui/MessageAlert.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"

namespace heropaneltest {

using platform::Dict;
using platform::List;
using platform::Value;

inline const Value& heroPanelTables() {
  static const Value tables = gamelinktest::json(R"({
    "role": {"11": {"id": 11, "name": "林动", "armId": 0, "sk2": 0},
             "12": {"id": 12, "name": "青檀", "armId": 0, "sk2": 0}},
    "equip": {
      "3001": {"id": 3001, "name": "铁盔", "part": 1, "sid": 7, "limit": 1, "price": 10},
      "3011": {"id": 3011, "name": "玄盔", "part": 1, "sid": 8, "limit": 1, "price": 20},
      "3021": {"id": 3021, "name": "龙盔", "part": 1, "sid": 9, "limit": 50, "price": 30},
      "3002": {"id": 3002, "name": "铁甲", "part": 2, "sid": 7, "limit": 1, "price": 10}
    },
    "equip_set": {
      "7": {"id": 7, "name": "铁", "quality": 2, "lv": 10, "cond": 0},
      "8": {"id": 8, "name": "玄", "quality": 4, "lv": 10, "cond": 0},
      "9": {"id": 9, "name": "龙", "quality": 5, "lv": 20, "cond": 1}
    },
    "item": {"41": {"id": 41, "name": "矿石", "type": 1, "quality": 1},
             "42": {"id": 42, "name": "玄盔碎片", "type": 3, "quality": 4},
             "43": {"id": 43, "name": "宝箱", "type": 4, "quality": 2},
             "44": {"id": 44, "name": "礼包", "type": 7, "quality": 3, "lv": 40},
             "45": {"id": 45, "name": "药水", "type": 2, "quality": 1}},
    "fate": {"21": {"id": 21, "name": "星辰", "quality": 2}},
    "role_level": {
      "11_30": {"STR": 50, "DEX": 40, "VIT": 40, "INT": 30, "HP": 10, "ATK": 2, "DEF": 1, "SPD": 1,
                "HIT": 100, "CRI": 10},
      "12_30": {"STR": 30, "DEX": 50, "VIT": 35, "INT": 40, "HP": 10, "ATK": 2, "DEF": 1, "SPD": 1,
                "HIT": 98}
    },
    "str_eq": {"0": {"level": 0, "mvCoin": 0}, "3": {"level": 3, "mvCoin": 500},
               "8": {"level": 8, "mvCoin": 2000}}
  })");
  return tables;
}

inline GameConfigure::StaticRows heroPanelRows() {
  GameConfigure::StaticRows rows = worldtest::staticRows();
  for (auto [field, table] : {std::pair{&GameConfigure::StaticRows::role, "role"},
                              std::pair{&GameConfigure::StaticRows::equipment, "equip"},
                              std::pair{&GameConfigure::StaticRows::equipmentSet, "equip_set"},
                              std::pair{&GameConfigure::StaticRows::item, "item"},
                              std::pair{&GameConfigure::StaticRows::fate, "fate"}}) {
    rows.*field = datatest::tableRows(heroPanelTables(), table);
  }
  rows.equipmentStrengTable = [] {
    return std::make_shared<const Dict>(platform::dictValue(platform::get(heroPanelTables(), "str_eq")));
  };
  rows.roleLevel = [](std::int64_t rid, std::int64_t level) {
    return platform::get(platform::get(heroPanelTables(), "role_level"),
                         std::to_string(rid) + "_" + std::to_string(level));
  };
  return rows;
}

// What a hero panel's character is made of, by the rows' ids: the player's
// role and level, the recruit, the piece worn on the head at level 8, the
// three free pieces (the first at level 3), the stacks' items (material x 5,
// chips x 6 and x 3, a chest, a gift) and the fate.
struct HeroPanelCharacter {
  std::int32_t role;
  std::int32_t level;
  std::int32_t recruit;
  std::int32_t wornPiece;
  std::array<std::int32_t, 3> bagPieces;
  std::int32_t material;
  std::int32_t chip;
  std::int32_t chest;
  std::int32_t gift;
  std::int32_t fate;
};
// The character over the fixture's own rows (the header's comment).
inline constexpr HeroPanelCharacter kHeroPanelCharacter{.role = 11,
                                                        .level = 30,
                                                        .recruit = 12,
                                                        .wornPiece = 3001,
                                                        .bagPieces = {3011, 3021, 3002},
                                                        .material = 41,
                                                        .chip = 42,
                                                        .chest = 43,
                                                        .gift = 44,
                                                        .fate = 21};

inline datatest::PlayerRecordBuilder heroPanelRecord(const HeroPanelCharacter& c,
                                                     std::int32_t silver = 5000) {
  datatest::PlayerRecordBuilder record(7);
  record.player("rid", c.role)
      .player("level", c.level)
      .player("coin1", silver)
      .player("vip", 0)
      .hero(1, c.role)
      .hero(2, c.recruit)
      .equipment(501, c.wornPiece, 8)
      .wear(1, 1, 501)
      .equipment(601, c.bagPieces[0], 3)
      .equipment(602, c.bagPieces[1])
      .equipment(603, c.bagPieces[2])
      .item(701, c.material, 5)
      .item(702, c.chip, 6)
      .item(703, c.chip, 3)
      .item(704, c.chest, 1)
      .item(705, c.gift, 1)
      .fate(801, c.fate);
  return record;
}

inline datatest::PlayerRecordBuilder heroPanelRecord(std::int32_t silver = 5000) {
  return heroPanelRecord(kHeroPanelCharacter, silver);
}

// The hero panel as the items code sees it: notes every call.
class NotingHeroPanel : public platform::Object, public HeroPanelLink {
 public:
  struct Call {
    std::string name;
    Value a;
    Value b;
  };
  bool markModel = false;
  bool acceptDrop = false;
  std::vector<Call> calls;

  bool isMarkModel() const override { return markModel; }
  bool requestShiftWithTouch(CGPoint worldPoint, std::int32_t ueid) override {
    calls.push_back({"requestShiftWithTouch", Value(List{worldPoint.x, worldPoint.y}), Value(ueid)});
    return acceptDrop;
  }
  void requestShiftWithDescribetion(std::int32_t ueid) override {
    calls.push_back({"requestShiftWithDescribetion", Value(ueid), {}});
  }
  void requestShiftWithPart(std::int32_t part, const Dict& advice) override {
    calls.push_back({"requestShiftWithPart", Value(part), Value(advice)});
  }
  void takeOffEquipment(const Dict& piece) override { calls.push_back({"takeOffEquipment", Value(piece), {}}); }
  void requestShowEquipmentDescribe(std::int32_t ueid, std::int32_t part) override {
    calls.push_back({"requestShowEquipmentDescribe", Value(ueid), Value(part)});
  }
  void doUseItem(std::int32_t id, std::int32_t slotType) override {
    calls.push_back({"doUseItem", Value(id), Value(slotType)});
  }
  void requestSellWithDescribetion() override { calls.push_back({"requestSellWithDescribetion", {}, {}}); }

  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const Call& call : calls) out.push_back(call.name);
    return out;
  }
};

class HeroPanelFixture : public worldtest::RolesFixture {
 protected:
  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    GameConfigure::shared().setStaticRows(heroPanelRows());
    if (!bundleResources_) writePanelImages();
    hooks_->errorText = [this](int code) {
      errorCodes_.push_back(code);
      return "错误 " + std::to_string(code);
    };
  }

  void TearDown() override {
    HeroPanelLink::clearShared(link_.get());
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::AlertManager::stopAll();
    gameui::ShowItem::stopAll();
    PlayerDataHelper::stopAll();
    GameConnectionHelper::stopAll();
    settleHelper();
    RolesFixture::TearDown();
  }

  // The player of the fixture (or this one) entered, the cache started and
  // loaded, on the device.
  void enterPlayer(Idiom idiom, const datatest::PlayerRecordBuilder& record = heroPanelRecord()) {
    start(idiom);
    GameConfigure::shared().initPlayerData(record.build());
    PlayerDataHelper::start();
    ASSERT_TRUE(settleHelper());
  }
  // Turns the main loop until the cache is loaded and no power pass runs.
  static bool settleHelper() {
    return platform::RunLoop::main().runUntil(
        [] {
          PlayerDataHelper* helper = PlayerDataHelper::shared();
          return !helper || (helper->isReady() && !helper->isChecking());
        },
        10.0);
  }
  // The noting hero panel registered as the open one.
  NotingHeroPanel& notingPanel() {
    if (!link_) link_ = make<NotingHeroPanel>();
    HeroPanelLink::setShared(link_.get(), link_.get());
    return *link_;
  }

  static PlayerDataHelper& helper() { return *PlayerDataHelper::shared(); }
  static gameui::MessageAlert* runningAlert() {
    return dynamic_cast<gameui::MessageAlert*>(gameui::AlertManager::shared()->runningAlert());
  }

  // Solid stand-ins for the pictures the slots, the pop-up, the bag and
  // the panel (tabs, plates, buttons, power digits) draw, at their sizes in phone points and under "-ipad".
  void writePanelImages() {
    struct Picture {
      std::string name;
      int w, h;
      vxtest::Rgba colour;
    };
    std::vector<Picture> pictures = {
        {"images/ui/num/num-1.png", 83, 13, {250, 250, 250, 255}},
        {"images/ui/num/num-3.png", 75, 10, {250, 240, 120, 255}},
        {"images/ui/common/quatily0.png", 43, 43, {60, 50, 40, 255}},
        {"images/ui/panel/pageItemSelect01.png", 20, 12, {120, 120, 120, 255}},
        {"images/ui/panel/pageItemSelect02.png", 20, 12, {0, 200, 0, 255}},
        {"images/ui/panel/bt_filterBack.png", 50, 14, {70, 60, 50, 255}},
        {"images/ui/panel/filterBack.png", 50, 80, {40, 35, 30, 255}},
        {"images/ui/panel/filterItem.png", 46, 14, {200, 160, 60, 255}},
        {"images/ui/button/bt_shift_1.png", 16, 16, {0, 220, 0, 255}},
        {"images/ui/button/bt_shift_2.png", 16, 16, {0, 160, 0, 255}},
        {"images/ui/button/bt_batch_sell_1.png", 48, 20, {90, 90, 200, 255}},
        {"images/ui/button/bt_batch_sell_2.png", 48, 20, {60, 60, 160, 255}},
        {"images/ui/button/bt_sell_all_1.png", 48, 20, {200, 90, 90, 255}},
        {"images/ui/button/bt_sell_all_2.png", 48, 20, {160, 60, 60, 255}},
        {"images/ui/button/bt_synthesize_1.png", 48, 20, {90, 200, 90, 255}},
        {"images/ui/button/bt_synthesize_2.png", 48, 20, {60, 160, 60, 255}},
        {"images/ui/button/bts_open_1.png", 40, 18, {220, 180, 60, 255}},
        {"images/ui/button/bt_return_1.png", 48, 20, {90, 90, 90, 255}},
        {"images/ui/button/bt_return_2.png", 48, 20, {60, 60, 60, 255}},
        {"images/ui/button/bt_sell_select_1.png", 48, 20, {200, 120, 90, 255}},
        {"images/ui/button/bt_sell_select_2.png", 48, 20, {160, 90, 60, 255}},
        {"images/ui/button/bt_fallout_1.png", 40, 15, {200, 60, 60, 255}},
        {"images/ui/button/bt_fallout_2.png", 40, 15, {160, 40, 40, 255}},
        {"images/ui/panel/t26.png", 47, 29, {110, 80, 50, 255}},
        {"images/ui/panel/t27.png", 47, 29, {150, 110, 60, 255}},
        {"images/ui/panel/t30.png", 95, 18, {70, 50, 30, 255}},
        {"images/ui/panel/character_panel/bg-character.png", 215, 275, {60, 42, 28, 255}},
        {"images/ui/panel/character_panel/bg-package.png", 136, 275, {60, 42, 28, 255}},
        {"images/ui/panel/character_panel/power-bg.png", 150, 20, {40, 30, 20, 255}},
        {"images/ui/panel/character_panel/power-title.png", 30, 12, {220, 180, 60, 255}},
        {"images/ui/num/num-2.png", 75, 13, {250, 200, 80, 255}},
    };
    for (const char* button : {"equip", "sell", "merge", "get"}) {
      for (int state = 1; state <= 2; ++state) {
        pictures.push_back({std::string("images/ui/button/bts_") + button + "_" + std::to_string(state) + ".png",
                            40, 18, {220, 180, 60, 255}});
      }
    }
    for (int part = 1; part <= 6; ++part) {
      pictures.push_back({"images/ui/panel/character_panel/eq" + std::to_string(part) + ".png", 43, 43,
                          {80, 70, 60, 255}});
    }
    for (int q = 0; q <= 5; ++q) {
      pictures.push_back({"images/ui/common/quality" + std::to_string(q) + ".png", 43, 43, {200, 200, 200, 255}});
      pictures.push_back(
          {"images/ui/common/quality" + std::to_string(q) + "Select.png", 43, 43, {255, 255, 255, 255}});
    }
    for (const Picture& p : pictures) {
      writeSolid(p.name, p.w, p.h, p.colour);
      writeSolid(padName(p.name), p.w * 2, p.h * 2, p.colour);
    }
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  }

  Ref<NotingHeroPanel> link_;
  std::vector<int> errorCodes_;
};

}  // namespace heropaneltest
