// The hero panel opened through the window host: what it builds (the hero
// column, the six slots, the bag and its filter), the hero it shows, its
// registration as the items' hero panel from entry to exit, and its
// requests: one at a time, each check made before anything is sent (level of
// a piece worn from the pop-up or a drop, chips, a gift's level), the drop
// onto the slot of the piece's part, replies applied to slots, bag and
// cache, refusals shown as the toast of their error code, the batch sale
// with its confirmation, and the description pop-up beside the tapped column.
// Screenshots on both devices.

#include "heroes/PlayerPanel.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <fmt/format.h>

#include "engine/nodes/VxLabelTTF.h"
#include "heroes/installHeroesUiHooks.h"
#include "items/EquipmentTray.h"
#include "items/ItemDescribetion.h"
#include "items/ItemManager.h"
#include "items/ItemSizer.h"
#include "items/ItemTray.h"
#include "items/installItemsUiHooks.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/image/PngCodec.h"
#include "tests/items/HeroPanelFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/EveryDevice.h"
#include "ui/RoleCard.h"
#include "ui/localizedFormat.h"

namespace heropaneltest {
namespace {

class PlayerPanelTest : public HeroPanelFixture {
 protected:
  void TearDown() override {
    PlayerPanel::setShowRole(0);
    HeroPanelFixture::TearDown();
  }

  // The player entered and window 2 opened on the device.
  PlayerPanel* open(Idiom idiom, const datatest::PlayerRecordBuilder& record = heroPanelRecord(),
                    bool tall = false) {
    start(idiom, tall);
    GameConfigure::shared().initPlayerData(record.build());
    auto makers = heroesWindowMakers();
    for (auto& maker : itemsWindowMakers()) makers.push_back(maker);
    gameui::Window::setPanelMakers(makers);
    EXPECT_EQ(gameui::Window::shared()->showWindow(PlayerPanel::kWindowType, true), 1);
    EXPECT_TRUE(settleHelper());
    advance(0.5);
    return PlayerPanel::shared();
  }
  void close() {
    gameui::Window::shared()->removeWindow(PlayerPanel::kWindowType);
    advance(0.5);
  }
  std::vector<Value> sentOf(std::string_view action) const {
    std::vector<Value> out;
    for (const Value& request : sent()) {
      if (platform::stringValue(platform::get(request, "f")) == action) out.push_back(platform::get(request, "d"));
    }
    return out;
  }
  // The bag slots, in page and tag order, as (slot type, id).
  static std::vector<std::pair<int, int>> bagSlots(PlayerPanel* panel) {
    std::vector<std::pair<int, int>> out;
    std::vector<ItemTray*> trays;
    collectTrays(panel->bag(), trays);
    for (ItemTray* tray : trays) {
      if (!tray->isNone()) out.emplace_back(tray->type(), tray->number());
    }
    return out;
  }
  static void collectTrays(VxNode* node, std::vector<ItemTray*>& out) {
    if (!node || !node->children()) return;
    for (std::uint32_t i = 0; i < node->children()->count(); ++i) {
      auto* child = dynamic_cast<VxNode*>(node->children()->objectAtIndex(i));
      if (auto* tray = dynamic_cast<ItemTray*>(child)) {
        out.push_back(tray);
      } else {
        collectTrays(child, out);
      }
    }
  }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
};

TEST_F(PlayerPanelTest, OpensWithTheHeroColumnSlotsBagAndFilterAndIsTheHeroPanelUntilItCloses) {
  struct Case {
    Idiom idiom;
    CGPoint bagAt;
    CGSize bagSize;
    float slotScale;
  };
  for (const Case& c : {Case{Idiom::Pad, {567, 80}, {276, 368 + 35}, 1},
                        Case{Idiom::Phone, {283.5f, 40}, {138, 184 + 17.5f}, 1.1f}}) {
    SCOPED_TRACE(c.slotScale);
    PlayerPanel* panel = open(c.idiom);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(HeroPanelLink::shared(), panel);
    ASSERT_NE(PlayerDataHelper::shared(), nullptr);
    EXPECT_EQ(panel->roleIds(), (std::vector<std::int32_t>{11, 12}));
    ASSERT_NE(panel->roleCard(12), nullptr);
    EXPECT_EQ(panel->shownRole(), 11);
    EXPECT_TRUE(panel->roleCard(11)->isSelect());
    for (int part = 1; part <= 6; ++part) {
      EquipmentTray* tray = panel->equipmentTray(part);
      ASSERT_NE(tray, nullptr);
      EXPECT_EQ(tray, panel->getChildByTag(8000 + part));
      EXPECT_EQ(tray->part(), part);
      EXPECT_FLOAT_EQ(tray->scale(), c.slotScale);
    }
    EXPECT_EQ(panel->equipmentTray(1)->ueid(), 501);
    ASSERT_NE(panel->bag(), nullptr);
    EXPECT_FLOAT_EQ(panel->bag()->position().x, c.bagAt.x);
    EXPECT_FLOAT_EQ(panel->bag()->position().y, c.bagAt.y);
    EXPECT_FLOAT_EQ(panel->bag()->contentSize().width, c.bagSize.width);
    EXPECT_FLOAT_EQ(panel->bag()->contentSize().height, c.bagSize.height);
    ASSERT_NE(panel->sizer(), nullptr);
    EXPECT_EQ(panel->sizer()->selectIndex(), 1);
    // All: the free pieces, the fate, the stacks.
    EXPECT_EQ(bagSlots(panel), (std::vector<std::pair<int, int>>{
                                   {1, 601}, {1, 602}, {1, 603}, {2, 801}, {3, 701}, {3, 702}, {3, 703}, {3, 704}, {3, 705}}));
    EXPECT_EQ(panel->capacityLabel()->string(), gameui::localizedFormat("player_package_capacity", {9LL, 60LL}));

    // Another hero: its slots.
    panel->selectRole(12);
    EXPECT_EQ(panel->equipmentTray(1)->ueid(), 0);
    EXPECT_TRUE(panel->roleCard(12)->isSelect());
    // The filter's call shows its code, and the filter is armed again.
    panel->sizer()->setSelectIndex(4);
    EXPECT_EQ(panel->bag()->showType(), 3);
    EXPECT_EQ(bagSlots(panel), (std::vector<std::pair<int, int>>{{2, 801}}));
    EXPECT_TRUE(panel->sizer()->call() == VX_SEL(PlayerPanel::updatePackage));

    close();
    EXPECT_EQ(PlayerPanel::shared(), nullptr);
    EXPECT_EQ(HeroPanelLink::shared(), nullptr);
    EXPECT_EQ(PlayerDataHelper::shared(), nullptr);
  }
}

TEST_F(PlayerPanelTest, ItOpensOnTheHeroTheRoleHeadAskedForAndItsButtonOpensSynthesis) {
  PlayerPanel::setShowRole(12);
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->shownRole(), 12);
  ASSERT_NE(panel->synthesizeButton(), nullptr);
  gameui::Window::endOpenWindow();
  panel->doSynthesize(nullptr);
  EXPECT_TRUE(gameui::Window::shared()->isHasWindowByType(PlayerPanel::kSynthesizeWindowType));
}

TEST_F(PlayerPanelTest, OneRequestAtATimeTheOthersAreDropped) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  panel->requestShiftWithDescribetion(601);
  EXPECT_TRUE(panel->isRequesting());
  panel->takeOffEquipment(Dict{{"id", 501}, {"rid", 1}});
  panel->doUseItem(704, 3);
  panel->requestShiftWithPart(1, Dict{{"action", 1}, {"data", Dict{{"id", 603}}}});
  EXPECT_FALSE(panel->requestShiftWithTouch(centreOf(panel->equipmentTray(1)), 601));
  ASSERT_EQ(actions(), std::vector<std::string>{"wearEq"});
  EXPECT_EQ(sentOf("wearEq")[0], Value(Dict{{"id", 601}, {"rid", 1}}));

  // A sale confirmed meanwhile is dropped too.
  helper().addBatchItem(603, 1);
  panel->requestSellWithDescribetion();
  Ref<gameui::MessageAlert> alert(runningAlert());
  ASSERT_NE(alert, nullptr);
  alert->selectOK(nullptr);
  ASSERT_EQ(actions(), std::vector<std::string>{"wearEq"});

  answer(R"({"s": 0, "m": 3, "f": "wearEq"})");
  EXPECT_FALSE(panel->isRequesting());
  panel->doUseItem(704, 3);
  EXPECT_EQ(actions(), (std::vector<std::string>{"wearEq", "useItem"}));
  EXPECT_EQ(sentOf("useItem")[0], Value(Dict{{"id", 704}}));
}

TEST_F(PlayerPanelTest, ARefusedRequestShowsTheToastOfItsErrorCode) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* action;
    std::function<void()> ask;
  };
  const std::vector<Case> cases = {
      {"wearEq", [&] { panel->requestShiftWithDescribetion(601); }},
      {"eqMove", [&] { panel->requestShiftWithPart(1, Dict{{"action", 2}, {"data", Dict{{"id", 601}}}}); }},
      {"tackOffEq", [&] { panel->takeOffEquipment(Dict{{"id", 501}, {"rid", 1}}); }},
      {"useItem", [&] { panel->doUseItem(704, 3); }},
  };
  int code = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    errorCodes_.clear();
    c.ask();
    ASSERT_EQ(actions().back(), c.action);
    answer(fmt::format(R"({{"s": 0, "m": {}, "f": "{}"}})", code, c.action));
    EXPECT_EQ(errorCodes_, std::vector<int>{code});
    ++code;
  }
  // Nothing changed.
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 501);
}

TEST_F(PlayerPanelTest, ChecksBeforeSendingRefuseUnsent) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  // 602 is worn from level 50: neither from the pop-up nor by a drop.
  panel->requestShiftWithDescribetion(602);
  EXPECT_FALSE(panel->requestShiftWithTouch(centreOf(panel->equipmentTray(1)), 602));
  // 6 + 3 chips of item 42, a gift of level 40, a material.
  panel->doUseItem(703, 3);
  panel->doUseItem(705, 3);
  panel->doUseItem(701, 3);
  // Not an item stack.
  panel->doUseItem(801, 2);
  panel->requestShiftWithDescribetion(0);
  EXPECT_TRUE(actions().empty());
  EXPECT_EQ(toasts(), 4u);

  // A tenth chip: the merge goes.
  helper().updateItemsWithArray(List{Value(Dict{{"id", 703}, {"iid", 42}, {"count", 4}})});
  panel->doUseItem(703, 3);
  EXPECT_EQ(actions(), std::vector<std::string>{"useItem"});
}

TEST_F(PlayerPanelTest, ADropIsTakenOnlyByTheSlotOfThePiecesPart) {
  PlayerPanel* panel = open(Idiom::Phone);
  ASSERT_NE(panel, nullptr);
  const CGPoint head = centreOf(panel->equipmentTray(1));
  const CGPoint body = centreOf(panel->equipmentTray(2));
  // On the screen: the window is shrunk onto the 480-point phone.
  const float half = panel->equipmentTray(1)->boundingBox().size.width / 2 * panel->scale();
  EXPECT_FALSE(panel->requestShiftWithTouch(body, 601));
  EXPECT_FALSE(panel->requestShiftWithTouch(CGPoint{head.x + half + 2, head.y}, 601));
  // The slot takes a circle, not its square: a corner of the square lies
  // outside it (0.8 of the half-width along each axis is 1.13 from the centre).
  EXPECT_FALSE(panel->requestShiftWithTouch(CGPoint{head.x + 0.8f * half, head.y + 0.8f * half}, 601));
  EXPECT_TRUE(actions().empty());
  EXPECT_TRUE(panel->requestShiftWithTouch(CGPoint{head.x + half - 1, head.y}, 601));
  EXPECT_EQ(sentOf("wearEq"), std::vector<Value>{Value(Dict{{"id", 601}, {"rid", 1}})});
  answer(R"({"s": 1, "f": "wearEq", "d": {"id": 601, "uid": 501, "rid": 1}})");
  // In batch-sell mode no drop is taken.
  panel->setMarkModel(true);
  EXPECT_FALSE(panel->requestShiftWithTouch(head, 603));
  EXPECT_EQ(actions().size(), 1u);
}

TEST_F(PlayerPanelTest, WearMoveAndTakeOffRepliesUpdateSlotsBagAndCache) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  panel->sizer()->setSelectIndex(2);
  ASSERT_EQ(bagSlots(panel), (std::vector<std::pair<int, int>>{{1, 601}, {1, 602}, {1, 603}, {3, 702}, {3, 703}}));

  // Wearing 601 puts 501 into 601's bag slot.
  panel->requestShiftWithDescribetion(601);
  answer(R"({"s": 1, "f": "wearEq", "d": {"id": 601, "uid": 501, "rid": 1}})");
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 601);
  EXPECT_EQ(bagSlots(panel), (std::vector<std::pair<int, int>>{{1, 501}, {1, 602}, {1, 603}, {3, 702}, {3, 703}}));
  EXPECT_EQ(platform::intValue(platform::get(helper().getEquipmentById(501), "used")), 0);

  // The level move: 601 (level 3) off, 501 (level 8) on, the levels swapped.
  panel->requestShiftWithPart(1, Dict{{"action", 2}, {"eid1", 601}, {"data", Dict{{"id", 501}}}});
  EXPECT_EQ(sentOf("eqMove")[0], Value(Dict{{"rid", 1}, {"eid1", 601}, {"eid2", 501}}));
  answer(R"({"s": 1, "f": "eqMove", "d": {"eid1": 601, "eid2": 501, "coin1": 3500}})");
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 3500);
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 501);
  EXPECT_EQ(helper().getEquipmentLevel(501), 3);
  EXPECT_EQ(helper().getEquipmentLevel(601), 8);
  EXPECT_EQ(bagSlots(panel), (std::vector<std::pair<int, int>>{{1, 601}, {1, 602}, {1, 603}, {3, 702}, {3, 703}}));

  // Taking 501 off puts it into the first free slot.
  panel->takeOffEquipment(Dict{{"id", 501}, {"rid", 1}});
  answer(R"({"s": 1, "f": "tackOffEq", "d": {"id": 501, "rid": 1}})");
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 0);
  EXPECT_EQ(bagSlots(panel),
            (std::vector<std::pair<int, int>>{{1, 601}, {1, 602}, {1, 603}, {3, 702}, {3, 703}, {1, 501}}));
  EXPECT_EQ(panel->capacityLabel()->string(), gameui::localizedFormat("player_package_capacity", {10LL, 60LL}));

  // The cache goes back into the record when the panel closes.
  close();
  EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getRoleById(1), "eq1")), 0);
  EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getPlayerEquipInfoById(601), "level")), 8);
}

// A piece is taken off only into a free bag entry: the bag's pages hold
// 12 x (5 + VIP) entries, and one beyond them would never be seen.
TEST_F(PlayerPanelTest, APieceIsTakenOffOnlyIntoAFreeBagEntry) {
  // The fixture's bag takes 9 entries; 51 stacks more fill the 60 of VIP 0.
  datatest::PlayerRecordBuilder record = heroPanelRecord();
  for (int n = 0; n < 51; ++n) record.item(900 + n, 41, 1);
  PlayerPanel* panel = open(Idiom::Pad, record);
  ASSERT_NE(panel, nullptr);
  panel->takeOffEquipment(Dict{{"id", 501}, {"rid", 1}});
  EXPECT_TRUE(actions().empty());
  EXPECT_FALSE(panel->isRequesting());
  EXPECT_EQ(toasts(), 1u);
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 501);

  // One stack sold: exactly one entry is free, and the piece goes into it.
  const Value sold(Dict{{"delIids", List{950}}});
  GameConfigure::shared().updatePackage(sold);
  helper().updateALL(sold);
  panel->takeOffEquipment(Dict{{"id", 501}, {"rid", 1}});
  ASSERT_EQ(actions(), std::vector<std::string>{"tackOffEq"});
  answer(R"({"s": 1, "f": "tackOffEq", "d": {"id": 501, "rid": 1}})");
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 0);
  EXPECT_EQ(panel->capacityLabel()->string(),
            gameui::localizedFormat("player_package_capacity", {60LL, 60LL}));
}

TEST_F(PlayerPanelTest, TheBatchSaleAsksFirstSendsTheSelectionAndMergesTheReply) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  // Nothing selected: no question.
  panel->requestSellWithDescribetion();
  EXPECT_EQ(runningAlert(), nullptr);

  // The toggle turns batch-sell mode on with its sell button, and off
  // again with the selection cleared.
  ASSERT_NE(panel->markButton(), nullptr);
  ASSERT_NE(panel->sellButton(), nullptr);
  EXPECT_FALSE(panel->sellButton()->visible());
  panel->doMarkModel(nullptr);
  EXPECT_TRUE(panel->isMarkModel());
  EXPECT_TRUE(panel->sellButton()->visible());
  helper().addBatchItem(702, 3);
  panel->doMarkModel(nullptr);
  EXPECT_FALSE(panel->isMarkModel());
  EXPECT_FALSE(panel->sellButton()->visible());
  EXPECT_EQ(helper().checkBatchSell(), 0);

  panel->doMarkModel(nullptr);
  helper().addBatchItem(603, 1);
  helper().addBatchItem(701, 3);
  panel->requestSellWithDescribetion();
  Ref<gameui::MessageAlert> alert(runningAlert());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), gameui::localizedFormat("player_select_sure", {2LL}));
  // Cancelled: the selection is gone.
  alert->selectN0(nullptr);
  EXPECT_EQ(helper().checkBatchSell(), 0);
  EXPECT_TRUE(actions().empty());
  advance(1.5);

  helper().addBatchItem(603, 1);
  helper().addBatchItem(701, 3);
  panel->requestSellWithDescribetion();
  alert = runningAlert();
  ASSERT_NE(alert, nullptr);
  alert->selectOK(nullptr);
  ASSERT_EQ(sentOf("sellAll"),
            std::vector<Value>{gamelinktest::json(R"({"equip": [603], "fate": [], "item": [701]})")});
  answer(R"({"s": 1, "f": "sellAll", "d": {"coin1": 5100, "delEids": [603], "delIids": [701]}})");
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 5100);
  EXPECT_FALSE(helper().getEquipmentById(603).is_object());
  EXPECT_FALSE(GameConfigure::shared().getPlayerEquipInfoById(603).is_object());
  EXPECT_FALSE(panel->isMarkModel());
  EXPECT_EQ(bagSlots(panel), (std::vector<std::pair<int, int>>{
                                 {1, 601}, {1, 602}, {2, 801}, {3, 702}, {3, 703}, {3, 704}, {3, 705}}));
}

TEST_F(PlayerPanelTest, ATappedSlotGetsItsPopupBesideItsColumnAndTheNextTouchElsewhereRemovesIt) {
  struct Case {
    Idiom idiom;
    float bagX, bagY, cell;
  };
  for (const Case& c : {Case{Idiom::Pad, 567, 80, 92}, Case{Idiom::Phone, 283.5f, 40, 46}}) {
    SCOPED_TRACE(c.cell);
    PlayerPanel* panel = open(c.idiom);
    ASSERT_NE(panel, nullptr);
    // The middle column, second row from the top of the first page: 701.
    const CGPoint local{c.bagX + c.cell * 1.5f, c.bagY + c.cell * 2.5f};
    const CGPoint world = panel->convertToWorldSpace(local);
    tap(world);
    auto* popup = dynamic_cast<ItemDescribetion*>(panel->getChildByTag(PlayerPanel::kDescribetionTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->did(), 701);
    EXPECT_EQ(popup->type(), 3);
    const CGSize size = popup->contentSize();
    EXPECT_FLOAT_EQ(popup->position().x, c.bagX + c.cell - size.width);
    EXPECT_FLOAT_EQ(popup->position().y, c.bagY + 2 * c.cell - size.height / 2);

    // A touch on the pop-up keeps it; one on the panel elsewhere takes it off.
    tap(popup->convertToWorldSpace(CGPoint{size.width / 2, size.height - 2}));
    EXPECT_NE(panel->getChildByTag(PlayerPanel::kDescribetionTag), nullptr);
    tap(panel->convertToWorldSpace(CGPoint{30, 30}));
    EXPECT_EQ(panel->getChildByTag(PlayerPanel::kDescribetionTag), nullptr);
    close();
  }
}

// The pop-up of a slot at the bag's edges (the bottom row, beside the
// left column, the top row) lies wholly on the screen of the pad and of both
// phones, moved no further than it takes: its place beside a slot in the
// bag's middle is kept.
TEST_F(PlayerPanelTest, ThePopupOfASlotAtTheBagsEdgeLiesWhollyOnTheScreen) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    PlayerPanel* panel = open(device.idiom, heroPanelRecord(), device.tall);
    ASSERT_NE(panel, nullptr);
    const CGSize screen = director_->winSize();
    ASSERT_EQ(screen.width, device.idiom == Idiom::Pad ? 1024 : (device.tall ? 568 : 480));
    const bool pad = device.idiom == Idiom::Pad;
    const float bagX = pad ? 567 : 283.5f, bagY = pad ? 80 : 40, cell = pad ? 92 : 46;
    // Cells by column and row (row 0 at the bottom); the piece 601 is shown
    // whatever the cell holds.
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{3, 0}, std::pair{0, 3}, std::pair{1, 2}}) {
      SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
      const CGPoint local{bagX + cell * (column + 0.5f), bagY + cell * (row + 0.5f)};
      send(platform::TouchPhase::Began, panel->convertToWorldSpace(local));
      send(platform::TouchPhase::Ended, panel->convertToWorldSpace(local));
      GameConnection::post(kConnPost_request_showInfo, platform::Dict{{"id", 601}, {"type", 1}});
      auto* popup = dynamic_cast<ItemDescribetion*>(panel->getChildByTag(PlayerPanel::kDescribetionTag));
      ASSERT_NE(popup, nullptr);
      const CGSize size = popup->contentSize();
      const CGPoint a = popup->convertToWorldSpace(CGPoint{0, 0});
      const CGPoint b = popup->convertToWorldSpace(CGPoint{size.width, size.height});
      EXPECT_GE(a.x, -0.01f);
      EXPECT_GE(a.y, -0.01f);
      EXPECT_LE(b.x, screen.width + 0.01f);
      EXPECT_LE(b.y, screen.height + 0.01f);
      // Where it fits, it keeps its place: its right edge on the column's left.
      const float y = bagY + cell * row - size.height / 2;
      const CGPoint lowest = panel->convertToWorldSpace(CGPoint{0, y});
      if (lowest.y >= 0 && panel->convertToWorldSpace(CGPoint{0, y + size.height}).y <= screen.height) {
        EXPECT_FLOAT_EQ(popup->position().y, y);
      }
      EXPECT_NEAR(popup->position().x, bagX + cell * column - size.width, 0.01f);
      panel->removeChildByTag(PlayerPanel::kDescribetionTag, true);
    }
    close();
  }
}

// Pictures for a person to look at: the panel with a pop-up, on both devices.
TEST_F(PlayerPanelTest, HeadlessScreenshotsOnPadAndPhone) {
  bundleResources_ = true;
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  const auto folder = vxtest::testOutputDir() / "items";
  std::filesystem::create_directories(folder);
  auto shoot = [&](const std::string& name) {
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    EXPECT_TRUE(platform::writePng(folder / name, pixels_.data(), w, h, w * 4));
  };
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const std::string device = idiom == Idiom::Pad ? "pad" : "phone";
    PlayerPanel* panel = open(idiom);
    ASSERT_NE(panel, nullptr);
    shoot("hero-panel-" + device + ".png");
    // The first slot of the bag: a piece, with equip and sell.
    const float cell = idiom == Idiom::Pad ? 92 : 46;
    const CGPoint bagAt = panel->bag()->position();
    tap(panel->convertToWorldSpace(CGPoint{bagAt.x + cell / 2, bagAt.y + cell * 3.5f}));
    EXPECT_NE(panel->getChildByTag(PlayerPanel::kDescribetionTag), nullptr);
    shoot("hero-panel-popup-" + device + ".png");
    panel->requestShowEquipmentDescribe(501, 1);
    shoot("hero-panel-worn-" + device + ".png");
    close();
  }
}

}  // namespace
}  // namespace heropaneltest
