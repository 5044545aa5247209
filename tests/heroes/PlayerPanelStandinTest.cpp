// The hero panel against the stand-in servers in-process: a wear, a level
// move, a take-off, a hero sent out and a sale, each asked for and then left
// by closing the panel
// before the reply came. The link's applier brings each reply into the
// record, and the record asked for again with "init" says the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameConnectionHelper.h"
#include "data/PlayerDataHelper.h"
#include "heroes/PlayerPanel.h"
#include "heroes/installHeroesUiHooks.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/heroes/HeroStandinFixture.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/net/StandinLinkFixture.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/Servers.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"

namespace {

using platform::Dict;
using platform::Value;

// The stand-in's rows of the two head pieces' kind, as the client reads them.
const Value& panelStandinTables() {
  static const Value tables = gamelinktest::json(R"({
    "equip": {"1": {"id": 1, "name": "布帽", "sid": 2, "part": 1, "limit": 1, "price": 20}},
    "equip_set": {"2": {"id": 2, "name": "布衣", "quality": 0, "lv": 1, "cond": 0}}
  })");
  return tables;
}

class PlayerPanelStandinTest : public herostandin::HeroStandinFixture {
 protected:
  static Value hero() { return GameConfigure::shared().getPlayerRoleList().front(); }
  static Value piece(std::int32_t id) { return GameConfigure::shared().getPlayerEquipInfoById(id); }
  // The owned pieces by id: the client keeps pieces it changed after the
  // others, the server in the order it made them.
  static Value piecesById() {
    platform::List pieces = GameConfigure::shared().getPlayerEquipmentList();
    std::sort(pieces.begin(), pieces.end(),
              [](const Value& a, const Value& b) { return field(a, "id") < field(b, "id"); });
    return Value(pieces);
  }

  PlayerPanel* openPanel() {
    EXPECT_EQ(gameui::Window::shared()->showWindow(PlayerPanel::kWindowType, true), 1);
    platform::RunLoop::main().runUntil(
        [] {
          PlayerDataHelper* helper = PlayerDataHelper::shared();
          return helper && helper->isReady() && !helper->isChecking();
        },
        herostandin::kBound);
    advance(0.5);
    return PlayerPanel::shared();
  }
  // The panel closes at once; the reply comes later and is applied.
  bool closePanelAndAwait(const std::function<bool()>& applied) {
    const bool done = closeAndAwait(PlayerPanel::kWindowType, applied);
    EXPECT_EQ(PlayerPanel::shared(), nullptr);
    return done;
  }
};

TEST_F(PlayerPanelStandinTest, AWindowClosedBeforeItsReplyLeavesTheRecordAsTheNextInitSaysIt) {
  ASSERT_TRUE(standin_->enterNewPlayer("panel-player", "林动", 2));
  // The hero wears 9001 (level 0) on the head; 9002 (level 2) waits.
  ASSERT_TRUE(standin_->servers.world().editRecord(link().currentPlayerId(), [](boost::json::object& record) {
    boost::json::array& equips = record["ilist"].as_object()["equip"].as_array();
    equips.push_back(boost::json::object{
        {"id", 9001}, {"eid", 1}, {"level", 0}, {"used", 1}, {"isTrade", 1}, {"gem", boost::json::object()}});
    equips.push_back(boost::json::object{
        {"id", 9002}, {"eid", 1}, {"level", 2}, {"used", 0}, {"isTrade", 1}, {"gem", boost::json::object()}});
    record["roles"].as_array()[0].as_object()["eq1"] = 9001;
    record["player"].as_object()["coin1"] = 5000;
  }));
  ASSERT_TRUE(reload());
  GameConfigure::StaticRows rows = GameConfigure::shared().staticRows();
  rows.equipment = datatest::tableRows(panelStandinTables(), "equip");
  rows.equipmentSet = datatest::tableRows(panelStandinTables(), "equip_set");
  GameConfigure::shared().setStaticRows(rows);
  GameConnectionHelper::shared().start();
  const std::int32_t heroId = field(hero(), "id");
  start(Idiom::Pad);
  gameui::Window::setPanelMakers(heroesWindowMakers());

  // Wearing 9002 in place of 9001.
  PlayerPanel* panel = openPanel();
  ASSERT_NE(panel, nullptr);
  panel->requestShiftWithDescribetion(9002);
  ASSERT_TRUE(panel->isSend());
  ASSERT_TRUE(closePanelAndAwait([&] { return field(hero(), "eq1") == 9002; }));
  EXPECT_EQ(field(piece(9001), "used"), 0);
  EXPECT_EQ(field(piece(9002), "used"), 1);

  // Moving 9002's level 2 onto 9001, which is worn again: 1000 silver.
  panel = openPanel();
  ASSERT_NE(panel, nullptr);
  panel->requestShiftWithPart(1, Dict{{"action", 2}, {"eid1", 9002}, {"data", Dict{{"id", 9001}}}});
  ASSERT_TRUE(panel->isSend());
  ASSERT_TRUE(closePanelAndAwait([&] { return field(hero(), "eq1") == 9001; }));
  EXPECT_EQ(field(piece(9001), "level"), 2);
  EXPECT_EQ(field(piece(9002), "level"), 0);
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 4000);

  // Taking 9001 off.
  panel = openPanel();
  ASSERT_NE(panel, nullptr);
  panel->takeOffEquipment(Dict{{"id", 9001}, {"rid", heroId}});
  ASSERT_TRUE(panel->isSend());
  ASSERT_TRUE(closePanelAndAwait([&] { return field(hero(), "eq1") == 0; }));

  // A second hero of the team sent out.
  ASSERT_TRUE(standin_->servers.world().editRecord(link().currentPlayerId(), [](boost::json::object& record) {
    boost::json::object second = record["roles"].as_array()[0].as_object();
    second["id"] = 9100;
    second["rid"] = 3;
    second["status"] = 1;
    record["roles"].as_array().push_back(second);
  }));
  ASSERT_TRUE(reload());
  const auto secondStatus = [] { return field(GameConfigure::shared().getRoleById(9100), "status"); };
  ASSERT_EQ(secondStatus(), 1);
  PlayerPanel::setShowRole(3);
  panel = openPanel();
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->roleId(), 3);
  panel->memberForLeave();
  ASSERT_TRUE(panel->isSend());
  ASSERT_TRUE(closePanelAndAwait([&] { return secondStatus() == 0; }));

  // A free piece sold.
  ASSERT_TRUE(standin_->servers.world().editRecord(link().currentPlayerId(), [](boost::json::object& record) {
    record["ilist"].as_object()["equip"].as_array().push_back(boost::json::object{
        {"id", 9003}, {"eid", 1}, {"level", 0}, {"used", 0}, {"isTrade", 1}, {"gem", boost::json::object()}});
  }));
  ASSERT_TRUE(reload());
  ASSERT_TRUE(piece(9003).is_object());
  const std::int32_t silverBeforeSale = GameConfigure::shared().getPlayerMoney();
  panel = openPanel();
  ASSERT_NE(panel, nullptr);
  PlayerDataHelper::shared()->addBatchItem(9003, 1);
  panel->batckSellItems();
  ASSERT_TRUE(panel->isSend());
  ASSERT_TRUE(closePanelAndAwait([&] { return !piece(9003).is_object(); }));
  EXPECT_GT(GameConfigure::shared().getPlayerMoney(), silverBeforeSale);

  // What the client holds is what the stand-in kept.
  const Value heroBefore = hero();
  const Value pieces = piecesById();
  const std::int32_t silver = GameConfigure::shared().getPlayerMoney();
  GameConfigure::shared().addData(Value(platform::List()), "roles");
  ASSERT_TRUE(reload());
  EXPECT_EQ(hero(), heroBefore);
  EXPECT_EQ(piecesById(), pieces);
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), silver);
  EXPECT_EQ(field(piece(9001), "used"), 0);
  EXPECT_EQ(field(piece(9001), "level"), 2);
  EXPECT_EQ(secondStatus(), 0);
}

}  // namespace
