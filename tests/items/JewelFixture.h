#pragma once
// The jewel window's tests share: the world tests' running scene, store and
// link (a fake socket whose requests are read back and answered by tag), the
// static rows of a few pieces and jewels, and a player whose team is the
// heroes of roles 5, 12 and 30.
//
// Rows: "gemMaxIndex" 2 slots for limits 1-20, 4 for 21-40, 6 for 41-99.
// Pieces (equip row, part, limit): 3001 head 30, 3002 body 20, 3003 foot 45,
// 3004 necklace 100, 3005 sash 10, 3006 ring 10, 3009 a body piece without
// row. Jewels (gem row, quality, parts): 51 quality 3 "1|3", 52 quality 1 "2",
// 53 quality 0 without parts.
// Record: role 5 (hero 1) wears 501 (3001, its slot 2 holding jewel 5), 502
// (3002), 503 (3003) and 504 (3004); role 12 (hero 2) wears the sash 505 and
// the ring 506; role 30 (hero 3) wears nothing. Jewels: 5 (51, level 12,
// inlaid), 6 (51, level 0), 7 (52), 8 (53), 9 (51, inlaid in a piece not
// worn).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/GameDB.h"
#include "data/PlayerDataHelper.h"
#include "engine/support/VxArray.h"
#include "items/ItemCanvas.h"
#include "items/ItemTrayContainer.h"
#include "items/JewelPanel.h"
#include "items/JewelSlot.h"
#include "items/JewelTray.h"
#include "items/installItemsUiHooks.h"
#include "tests/world/RolesFixture.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"

namespace jeweltest {

using platform::Dict;
using platform::List;
using platform::Value;
using Idiom = platform::DeviceProfile::Idiom;

class JewelFixture : public worldtest::RolesFixture {
 protected:
  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    writeRows("2:1:20|4:21:40|6:41:99");
    // The window's pictures, solid, in their sizes: the digit strip (ten
    // digits and the level glyph), the ring, the closed slot, the hero tabs
    // and the quality frames.
    writeSolid("images/ui/num/num-1.png", 83, 13, {250, 250, 250, 255});
    writeSolid(padName("images/ui/num/num-1.png"), 165, 25, {250, 250, 250, 255});
    writeSolid("images/ui/jewel/bg_slot.png", 180, 150, {60, 50, 80, 255});
    writeSolid(padName("images/ui/jewel/bg_slot.png"), 360, 300, {60, 50, 80, 255});
    for (const char* name : {"images/ui/common/qualityClose.png", "images/ui/common/quality2.png",
                             "images/ui/common/quality3.png", "images/ui/common/quality3Select.png"}) {
      writeSolid(name, 43, 43, {120, 120, 120, 255});
      writeSolid(padName(name), 86, 86, {120, 120, 120, 255});
    }
    for (const char* name : {"images/ui/panel/t26.png", "images/ui/panel/t27.png"}) {
      writeSolid(name, 50, 36, {150, 100, 50, 255});
      writeSolid(padName(name), 100, 72, {150, 100, 50, 255});
    }
  }

  void TearDown() override {
    GameConnectionHelper::stopAll();
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::ShowItem::stopAll();
    PlayerDataHelper::stopAll();
    RolesFixture::TearDown();
  }

  static void writeRows(const std::string& gemMaxIndex) {
    GameDB& db = *GameDB::shared();
    ASSERT_TRUE(db.writeDB(Dict{{"gemMaxIndex", gemMaxIndex}}, "setting"));
    const auto piece = [](int part, int limit) { return Dict{{"part", part}, {"limit", limit}, {"sid", 1}}; };
    ASSERT_TRUE(db.writeDB(Dict{{"3001", piece(1, 30)},
                                {"3002", piece(2, 20)},
                                {"3003", piece(3, 45)},
                                {"3004", piece(4, 100)},
                                {"3005", piece(5, 10)},
                                {"3006", piece(6, 10)}},
                           "equip"));
    ASSERT_TRUE(db.writeDB(Dict{{"1", Dict{{"quality", 2}}}}, "eq_set"));
    ASSERT_TRUE(db.writeDB(Dict{{"51", Dict{{"quality", 3}, {"parts", "1|3"}}},
                                {"52", Dict{{"quality", 1}, {"parts", "2"}}},
                                {"53", Dict{{"quality", 0}}}},
                           "gem"));
  }

  static datatest::PlayerRecordBuilder jewelRecord() {
    datatest::PlayerRecordBuilder record(kOwnId);
    record.player("rid", 5).player("level", 30).hero(1, 5).hero(2, 12).hero(3, 30);
    const std::vector<std::pair<int, int>> worn = {{501, 3001}, {502, 3002}, {503, 3003}, {504, 3004}};
    for (std::size_t index = 0; index < worn.size(); ++index) {
      record.equipment(worn[index].first, worn[index].second, 3).wear(1, index + 1, worn[index].first);
    }
    record.equipment(505, 3005, 2).wear(2, 5, 505).equipment(506, 3006, 0).wear(2, 6, 506);
    record.equipment(507, 3001).equipment(508, 3009);
    record.jewel(5, 51, 12).jewel(6, 51, 0).jewel(7, 52).jewel(8, 53).jewel(9, 51);
    return record;
  }

  // The record with piece 501's slot 2 holding jewel 5 and jewel 9 inlaid in
  // piece 507, entered.
  static void enterJewels(datatest::PlayerRecordBuilder record = jewelRecord()) {
    Dict built = record.build();
    Dict& bag = built[playerrecord::kBag].as_object();
    for (Value& piece : bag["equip"].as_array()) {
      const int id = platform::intValue(platform::get(piece, "id"));
      if (id == 501) piece.as_object()["gem"] = Dict{{"2", 5}};
      if (id == 507) piece.as_object()["gem"] = Dict{{"1", 9}};
    }
    for (Value& jewel : bag["gem"].as_array()) {
      const int id = platform::intValue(platform::get(jewel, "id"));
      if (id == 5 || id == 9) jewel.as_object()["used"] = 1;
    }
    GameConfigure::shared().initPlayerData(built);
  }

  // Window 35 through the host on the device (a phone `tall` or not).
  JewelPanel* open(Idiom idiom = Idiom::Pad, bool tall = false) {
    start(idiom, tall);
    gameui::Window::setPanelMakers(itemsWindowMakers());
    EXPECT_EQ(gameui::Window::shared()->showWindow(JewelPanel::kWindowType, true), 1);
    advance(0.5);
    return JewelPanel::shared();
  }
  void close() {
    gameui::Window::shared()->removeWindow(JewelPanel::kWindowType);
    advance(0.5);
  }

  // Answers the newest request on its way that has a reply call, with or
  // without its receiver.
  void answerNewest(std::string_view reply) {
    const auto& live = GameConnectionRequest::liveRequests();
    for (auto it = live.rbegin(); it != live.rend(); ++it) {
      if (!(*it)->call()) continue;
      const auto tag = static_cast<std::uint16_t>((*it)->tag());
      link().socket(&socket_, gamelinktest::replyFrame(tag, reply), 0);
      return;
    }
    ADD_FAILURE() << "no request waits for a reply";
  }

  // The requests of one action, their parameters.
  std::vector<Value> sentOf(std::string_view action) const {
    return gamelinktest::parametersOf(sent(), action);
  }

  // The world-space centre of a node.
  static CGPoint centreOf(VxNode* node) {
    return node->convertToWorldSpace(CGPoint{node->contentSize().width / 2, node->contentSize().height / 2});
  }

  // A drag of the jewel in slot `index` by (dx, dy), released there.
  void drag(JewelSlot* ring, int index, float dx, float dy) {
    JewelTray* tray = ring->trayAt(index);
    ASSERT_NE(tray, nullptr);
    const CGPoint from = centreOf(tray);
    send(platform::TouchPhase::Began, from);
    send(platform::TouchPhase::Moved, CGPoint{from.x + dx, from.y + dy});
    send(platform::TouchPhase::Ended, CGPoint{from.x + dx, from.y + dy});
  }

  // The world-space centre of open slot `index` of the ring.
  static CGPoint slotPoint(JewelSlot* ring, int index) {
    return ring->convertToWorldSpace(ring->posArray()[static_cast<std::size_t>(index - 1)]);
  }

  // The children of a node, in their order.
  static std::vector<VxNode*> childNodes(const VxNode* node) {
    std::vector<VxNode*> out;
    if (!node || !node->children()) return out;
    const VxArray* children = node->children();
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      if (auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i))) out.push_back(child);
    }
    return out;
  }

  // The owned ids of the jewels the window's bag shows, in slot order.
  static std::vector<int> bagJewels(JewelPanel* panel) {
    std::vector<int> out;
    ItemCanvas* canvas = panel && panel->itemMgr() ? panel->itemMgr()->canvas() : nullptr;
    if (!canvas) return out;
    for (std::int32_t k = 0; k < canvas->pageCount(); ++k) {
      canvas->pageAt(k)->forEachTray([&](ItemTray* tray) {
        if (tray->type() == 6) out.push_back(tray->number());
      });
    }
    return out;
  }
  static ItemTray* bagTray(JewelPanel* panel, int ujid) {
    ItemCanvas* canvas = panel && panel->itemMgr() ? panel->itemMgr()->canvas() : nullptr;
    ItemTray* found = nullptr;
    for (std::int32_t k = 0; canvas && k < canvas->pageCount(); ++k) {
      canvas->pageAt(k)->forEachTray([&](ItemTray* tray) {
        if (!found && tray->type() == 6 && tray->number() == ujid) found = tray;
      });
    }
    return found;
  }

  // Piece and jewel entries of the record.
  static Value recordPiece(int id) { return GameConfigure::shared().getPlayerEquipInfoById(id); }
  static Value recordJewel(int id) { return GameConfigure::shared().getPlayerJewelInfoById(id); }
};

}  // namespace jeweltest
