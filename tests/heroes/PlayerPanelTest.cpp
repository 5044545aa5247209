// The hero panel opened through the window host: what it builds (the tabs
// of the team, the figure's captions, the six slots, the bag and its
// filter), the hero it shows, its registration as the items' hero panel
// from entry to exit, and its requests: one at a time, each check made
// before anything is sent (level of a piece worn from the pop-up or a drop,
// chips, a gift's level), the drop onto the slot of the piece's part,
// replies applied to slots, bag and cache, the refusals that show their
// error code, the batch sale with its confirmation, sending a hero out, and
// the pop-ups placed beside the tapped cell or slot. Screenshots on both
// devices.

#include "heroes/GuanXing.h"
#include "heroes/PlayerPanel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <fmt/format.h>

#include "app/GameResourceLoader.h"
#include "engine/input/VxMenuItem.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/support/VxFileUtils.h"
#include "heroes/FunctionButton.h"
#include "heroes/PowerSprite.h"
#include "heroes/RoleDescribetion.h"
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
#include "tests/support/FinishedPicture.h"
#include "tests/support/Placeholders.h"
#include "tests/support/SampleRecords.h"
#include "tests/support/SampleStore.h"
#include "tests/support/WorldBox.h"
#include "ui/ButtonGroup.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/MessageBox.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/RoleImageViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"

namespace heropaneltest {
namespace {

// Recruitment, weapons and fates unlocked.
constexpr std::int32_t kPanelFunctions = (1 << 2) | (1 << 6) | (1 << 7);

class PlayerPanelTest : public HeroPanelFixture {
 protected:
  void TearDown() override {
    PlayerPanel::setShowRole(0);
    HeroPanelFixture::TearDown();
  }

  // The player entered and window 2 opened on the device, on the first
  // frame after the hero data is ready.
  PlayerPanel* open(Idiom idiom, const datatest::PlayerRecordBuilder& record = heroPanelRecord(),
                    bool tall = false) {
    return openRecord(idiom, record.build(), tall);
  }
  PlayerPanel* openRecord(Idiom idiom, const Dict& record, bool tall = false) {
    start(idiom, tall);
    GameConfigure::shared().initPlayerData(record);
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
    return gamelinktest::parametersOf(sent(), action);
  }
  // The bag slots, in page and tag order, as (slot type, id).
  static std::vector<std::pair<int, int>> bagSlots(PlayerPanel* panel) {
    std::vector<std::pair<int, int>> out;
    for (ItemTray* tray : traysOf(panel)) {
      if (!tray->isNone()) out.emplace_back(tray->type(), tray->number());
    }
    return out;
  }
  static std::vector<ItemTray*> traysOf(PlayerPanel* panel) {
    std::vector<ItemTray*> trays;
    collectTrays(panel->bag(), trays);
    return trays;
  }
  static ItemTray* trayOf(PlayerPanel* panel, int type, int id) {
    for (ItemTray* tray : traysOf(panel)) {
      if (tray->type() == type && tray->number() == id) return tray;
    }
    return nullptr;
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
  static std::string labelText(VxNode* node) {
    auto* label = dynamic_cast<VxLabelTTF*>(node);
    return label ? label->string() : std::string("(none)");
  }
  // A function button's line of text.
  static std::string infoOf(VxNode* button) {
    return button ? labelText(button->getChildByTag(3100)) : "(none)";
  }
  // A tap on a point of the panel's own space.
  void tapPanel(PlayerPanel* panel, CGPoint local) { tap(panel->convertToWorldSpace(local)); }
};

TEST_F(PlayerPanelTest, OpensWithTheTabsSlotsBagAndFilterAndIsTheHeroPanelUntilItCloses) {
  struct Case {
    Idiom idiom;
    CGPoint bagAt;
    CGSize bagSize;
    float slotScale;
    CGPoint head, ring;
  };
  for (const Case& c :
       {Case{Idiom::Pad, {567, 104}, {276, 368 + 35}, 1, {180, 380}, {505, 185}},
        Case{Idiom::Phone, {363.5f, 56}, {138, 184 + 17.5f}, 1.1f, {134, 215}, {296.5f, 117.5f}}}) {
    SCOPED_TRACE(c.slotScale);
    PlayerPanel* panel = open(c.idiom);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(HeroPanelLink::shared(), panel);
    ASSERT_NE(PlayerDataHelper::shared(), nullptr);
    EXPECT_EQ(panel->tabRoles(), (std::vector<std::int32_t>{11, 12}));
    EXPECT_EQ(panel->roleId(), 11);
    EXPECT_EQ(panel->selectedTabRole(), 11);
    for (int part = 1; part <= 6; ++part) {
      EquipmentTray* tray = panel->equipmentTray(part);
      ASSERT_NE(tray, nullptr);
      EXPECT_EQ(tray, panel->getChildByTag(8000 + part));
      EXPECT_EQ(tray->part(), part);
      EXPECT_FLOAT_EQ(tray->scale(), c.slotScale);
    }
    EXPECT_FLOAT_EQ(panel->equipmentTray(1)->position().x, c.head.x);
    EXPECT_FLOAT_EQ(panel->equipmentTray(1)->position().y, c.head.y);
    EXPECT_FLOAT_EQ(panel->equipmentTray(6)->position().x, c.ring.x);
    EXPECT_FLOAT_EQ(panel->equipmentTray(6)->position().y, c.ring.y);
    EXPECT_EQ(PlayerPanel::equipmentSlotPosition(7).x, 0);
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
    ASSERT_NE(panel->capacityLabel(), nullptr);
    EXPECT_EQ(panel->capacityLabel()->string(), gameui::localizedFormat("player_capacity", {9LL, 60LL}));
    // The captions: name, level, skill, power, job, office.
    EXPECT_EQ(labelText(panel->caption(0)), "林动");
    EXPECT_EQ(labelText(panel->caption(1)), "30");
    // Normal mode: synthesis and batch sale.
    EXPECT_NE(panel->functionButton(PlayerPanel::kSynthesizeTag), nullptr);
    EXPECT_NE(panel->functionButton(PlayerPanel::kBatchSellTag), nullptr);
    EXPECT_EQ(panel->functionButton(PlayerPanel::kReturnTag), nullptr);

    // Another hero: its slots and its name.
    ASSERT_TRUE(panel->activationTab(12));
    EXPECT_EQ(panel->roleId(), 12);
    EXPECT_EQ(panel->equipmentTray(1)->ueid(), 0);
    EXPECT_EQ(labelText(panel->caption(0)), "青檀");
    // The filter's call shows its kind and counts its entries, and the
    // filter is armed again.
    panel->sizer()->setSelectIndex(4);
    EXPECT_EQ(panel->bag()->showType(), 3);
    EXPECT_EQ(bagSlots(panel), (std::vector<std::pair<int, int>>{{2, 801}}));
    EXPECT_EQ(panel->capacityLabel()->string(), gameui::localizedFormat("player_capacity", {1LL, 60LL}));
    EXPECT_TRUE(panel->sizer()->call() == VX_SEL(PlayerPanel::updatePackage));

    close();
    EXPECT_EQ(PlayerPanel::shared(), nullptr);
    EXPECT_EQ(HeroPanelLink::shared(), nullptr);
    EXPECT_EQ(PlayerDataHelper::shared(), nullptr);
  }
}

// Until the hero data is ready the panel shows its frame, bag and empty
// slots but no tabs and no hero.
TEST_F(PlayerPanelTest, TabsAndTheHeroComeOnTheFirstFrameAfterTheDataIsReady) {
  start(Idiom::Pad);
  GameConfigure::shared().initPlayerData(heroPanelRecord().build());
  gameui::Window::setPanelMakers(heroesWindowMakers());
  ASSERT_EQ(gameui::Window::shared()->showWindow(PlayerPanel::kWindowType, true), 1);
  PlayerPanel* panel = PlayerPanel::shared();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->roleTabs(), nullptr);
  EXPECT_EQ(panel->roleId(), 0);
  EXPECT_NE(panel->bag(), nullptr);
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 0);
  ASSERT_TRUE(settleHelper());
  advance(0.05);
  EXPECT_EQ(panel->tabRoles(), (std::vector<std::int32_t>{11, 12}));
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 501);
}

TEST_F(PlayerPanelTest, TheTabsAreTheTeamUpToSevenAndTheRememberedHerosIsSelectedOnce) {
  // Nine heroes in the team, one on the bench.
  datatest::PlayerRecordBuilder record = heroPanelRecord();
  for (int n = 3; n <= 9; ++n) record.hero(n, 10 + n);
  record.hero(10, 30, false);
  struct Case {
    const char* name;
    std::int32_t remembered;
    std::int32_t shown;
  };
  for (const Case& c : {Case{"main menu", 0, 11}, Case{"role head", 14, 14},
                        Case{"beyond the seventh", 19, 11}, Case{"on the bench", 30, 11}}) {
    SCOPED_TRACE(c.name);
    PlayerPanel::setShowRole(c.remembered);
    PlayerPanel* panel = open(Idiom::Pad, record);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->tabRoles(), (std::vector<std::int32_t>{11, 12, 13, 14, 15, 16, 17}));
    EXPECT_EQ(panel->roleId(), c.shown);
    EXPECT_EQ(panel->selectedTabRole(), c.shown);
    // Used once: the next opening shows the first.
    EXPECT_EQ(PlayerPanel::showRole(), 0);
    close();
  }
  PlayerPanel* panel = open(Idiom::Phone, record);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->roleId(), 11);
  // The column hangs from the frame's top, beside the figure.
  const float top = panel->contentSize().height - 33 - 2 + 4.5f;
  EXPECT_NEAR(panel->roleTabs()->position().y + panel->roleTabs()->contentSize().height / 2, top, 0.01f);
  EXPECT_FLOAT_EQ(panel->roleTabs()->position().x, 81);
}

TEST_F(PlayerPanelTest, ItOpensOnTheHeroTheRoleHeadAskedForAndItsButtonOpensSynthesis) {
  PlayerPanel::setShowRole(12);
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->roleId(), 12);
  gameui::Window::endOpenWindow();
  panel->doSynthesize(nullptr);
  EXPECT_TRUE(gameui::Window::shared()->isHasWindowByType(PlayerPanel::kSynthesizeWindowType));
}

// The worn fates' experience over five: 10 + 0 + 14 gives 4.
TEST_F(PlayerPanelTest, TheFateButtonShowsTheWornFatesExperienceOverFive) {
  datatest::PlayerRecordBuilder record = heroPanelRecord();
  record.fate(811, 21).fate(812, 21).fate(813, 21).wearFate(1, 1, 811).wearFate(1, 2, 812).wearFate(1, 3,
                                                                                                    813);
  Dict built = record.build();
  for (Value& fate : built["ilist"].as_object()["fate"].as_array()) {
    const std::int64_t id = fate.as_object()["id"].to_number<std::int64_t>();
    fate.as_object()["exp"] = id == 811 ? 10 : (id == 813 ? 14 : 0);
  }
  PlayerPanel* panel = openRecord(Idiom::Pad, built);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(infoOf(panel->fateButton()), gameui::localizedFormat("player_fate", {4LL}));
  panel->activationTab(12);
  EXPECT_EQ(infoOf(panel->fateButton()), gameui::localizedFormat("player_fate", {0LL}));
}

// The player's own character (rid 1 to 9) shows the team's power; a
// recruited hero the send-out button, while recruitment is unlocked.
TEST_F(PlayerPanelTest, OwnCharacterShowsThePowerARecruitTheSendOutButton) {
  struct Case {
    std::int32_t rid;
    bool recruitment;
    bool power;
    bool sendOut;
  };
  for (const Case& c : {Case{9, true, true, false}, Case{10, true, false, true},
                        Case{10, false, false, false}, Case{9, false, true, false}}) {
    SCOPED_TRACE(fmt::format("rid {} recruitment {}", c.rid, c.recruitment));
    datatest::PlayerRecordBuilder record(7);
    record.player("rid", 9).player("level", 30).player("funcs", c.recruitment ? kPanelFunctions : 0);
    record.hero(1, 9).hero(2, 10);
    PlayerDataHelper::stopAll();
    PlayerPanel::setShowRole(c.rid);
    PlayerPanel* panel = open(Idiom::Pad, record);
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->roleId(), c.rid);
    ASSERT_NE(panel->powerDisplay(), nullptr);
    ASSERT_NE(panel->fallOutButton(), nullptr);
    EXPECT_EQ(panel->powerDisplay()->visible(), c.power);
    EXPECT_EQ(panel->fallOutButton()->visible(), c.sendOut);
    close();
  }
}

TEST_F(PlayerPanelTest, OneRequestAtATimeTheOthersAreDropped) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  panel->requestShiftWithDescribetion(601);
  EXPECT_TRUE(panel->isSend());
  panel->takeOffEquipment(Dict{{"id", 501}, {"rid", 1}});
  panel->doUseItem(704, 3);
  panel->requestShiftWithPart(1, Dict{{"action", 1}, {"data", Dict{{"id", 603}}}});
  panel->memberForLeave();
  // A drag onto the slot while the wear waits is refused: the piece goes
  // back to its cell.
  EXPECT_FALSE(panel->requestShiftWithTouch(centreOf(panel->equipmentTray(1)), 601));
  ASSERT_EQ(actions(), std::vector<std::string>{"wearEq"});
  ASSERT_EQ(sentOf("wearEq").size(), 1u);
  EXPECT_EQ(sentOf("wearEq")[0], Value(Dict{{"id", 601}, {"rid", 1}}));

  // A sale confirmed meanwhile is dropped too, and the panel takes buttons
  // again: the confirmation left it busy.
  panel->doBatchSell(nullptr);
  helper().addBatchItem(603, 1);
  panel->doConfirmBatchModel(nullptr);
  EXPECT_TRUE(panel->isButtonTouch());
  Ref<gameui::MessageAlert> alert(runningAlert());
  ASSERT_NE(alert, nullptr);
  alert->selectOK(nullptr);
  ASSERT_EQ(actions(), std::vector<std::string>{"wearEq"});
  EXPECT_FALSE(panel->isButtonTouch());
  // The marks stay for another try.
  EXPECT_EQ(helper().checkBatchSell(), 1);
  EXPECT_TRUE(panel->isMarkModel());

  answer(R"({"s": 0, "m": 3, "f": "wearEq"})");
  EXPECT_FALSE(panel->isSend());
  panel->doUseItem(704, 3);
  EXPECT_EQ(actions(), (std::vector<std::string>{"wearEq", "useItem"}));
  ASSERT_EQ(sentOf("useItem").size(), 1u);
  EXPECT_EQ(sentOf("useItem")[0], Value(Dict{{"id", 704}}));
}

// "tackOffEq" and "useItem" refusals show the toast of their error code;
// the others leave the panel as it was without a word.
TEST_F(PlayerPanelTest, RefusalsOfTakeOffAndUseShowTheirErrorTheOthersNothing) {
  datatest::PlayerRecordBuilder record = heroPanelRecord();
  record.player("funcs", kPanelFunctions);
  PlayerPanel* panel = open(Idiom::Pad, record);
  ASSERT_NE(panel, nullptr);
  struct Case {
    const char* action;
    std::function<void()> ask;
    bool toast;
  };
  const std::vector<Case> cases = {
      {"wearEq", [&] { panel->requestShiftWithDescribetion(601); }, false},
      {"eqMove",
       [&] {
         panel->requestShiftWithPart(1, Dict{{"action", 2}, {"data", Dict{{"id", 601}}}});
       },
       false},
      {"tackOffEq",
       [&] {
         panel->takeOffEquipment(Dict{{"id", 501}, {"rid", 1}});
       },
       true},
      {"useItem", [&] { panel->doUseItem(704, 3); }, true},
      {"useItem",
       [&] {
         helper().updateItemsWithArray(List{Value(Dict{{"id", 703}, {"iid", 42}, {"count", 4}})});
         panel->doUseItem(703, 3);
       },
       true},
      {"sellAll",
       [&] {
         helper().addBatchItem(603, 1);
         panel->batckSellItems();
       },
       false},
      {"roleLeave",
       [&] {
         panel->activationTab(12);
         panel->memberForLeave();
       },
       false},
  };
  int code = 3;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.action);
    errorCodes_.clear();
    c.ask();
    ASSERT_FALSE(actions().empty());
    ASSERT_EQ(actions().back(), c.action);
    answer(fmt::format(R"({{"s": 0, "m": {}, "f": "{}"}})", code, c.action));
    EXPECT_FALSE(panel->isSend());
    EXPECT_EQ(errorCodes_, c.toast ? std::vector<int>{code} : std::vector<int>{});
    ++code;
  }
  // Nothing changed.
  EXPECT_EQ(helper().getEquipIdForRole(11, 0), 501);
  EXPECT_EQ(panel->tabRoles(), (std::vector<std::int32_t>{11, 12}));
  EXPECT_TRUE(helper().getEquipmentById(603).is_object());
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
  EXPECT_EQ(toastCount(), 4u);

  // A tenth chip, in the other stack: the merge goes.
  helper().updateItemsWithArray(List{Value(Dict{{"id", 703}, {"iid", 42}, {"count", 4}})});
  panel->doUseItem(703, 3);
  EXPECT_EQ(actions(), std::vector<std::string>{"useItem"});
}

TEST_F(PlayerPanelTest, ADropIsTakenOnlyByTheSlotOfThePiecesPart) {
  PlayerPanel* panel = open(Idiom::Phone);
  ASSERT_NE(panel, nullptr);
  const CGPoint head = centreOf(panel->equipmentTray(1));
  const CGPoint body = centreOf(panel->equipmentTray(2));
  const CGPoint ring = centreOf(panel->equipmentTray(6));
  // On the screen: the window is shrunk onto the 480-point phone.
  const float half = panel->equipmentTray(1)->boundingBox().size.width / 2 * panel->scale();
  struct Case {
    const char* name;
    CGPoint at;
    std::int32_t ueid;
    std::size_t toasts;
  };
  for (const Case& c : {Case{"a head piece on the body slot", body, 601, 0},
                        Case{"a head piece on the ring slot", ring, 601, 0},
                        Case{"just beyond the head slot", {head.x + half + 2, head.y}, 601, 0},
                        // The slot takes a circle, not its square: a corner of the square lies
                        // outside it (0.8 of the half-width along each axis is 1.13 from the centre).
                        Case{"the head slot's corner", {head.x + 0.8f * half, head.y + 0.8f * half}, 601, 0},
                        Case{"between head and body", {head.x, (head.y + body.y) / 2}, 601, 0},
                        // The level is checked before the part: the ring slot refuses it too.
                        Case{"a piece above the level on the ring slot", ring, 602, 1}}) {
    SCOPED_TRACE(c.name);
    const std::size_t before = toastCount();
    EXPECT_FALSE(panel->requestShiftWithTouch(c.at, c.ueid));
    EXPECT_EQ(toastCount() - before, c.toasts);
  }
  EXPECT_TRUE(actions().empty());
  EXPECT_TRUE(panel->requestShiftWithTouch(CGPoint{head.x + half - 1, head.y}, 601));
  EXPECT_EQ(sentOf("wearEq"), std::vector<Value>{Value(Dict{{"id", 601}, {"rid", 1}})});
  answer(R"({"s": 1, "f": "wearEq", "d": {"id": 601, "uid": 501, "rid": 1}})");
  // In batch-sell mode no drop is taken.
  panel->doBatchSell(nullptr);
  EXPECT_FALSE(panel->requestShiftWithTouch(head, 603));
  EXPECT_EQ(actions().size(), 1u);
}

// A piece dragged out of the bag onto its slot: the wear is asked for; a
// refusal leaves the piece in its cell and the slot as it was.
TEST_F(PlayerPanelTest, ARefusedWearLeavesThePieceInItsCell) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  ItemTray* tray = trayOf(panel, 1, 601);
  ASSERT_NE(tray, nullptr);
  const CGPoint from = centreOf(tray);
  const CGPoint restsAt = tray->position();
  const CGPoint to = centreOf(panel->equipmentTray(1));
  send(platform::TouchPhase::Began, from);
  advance(0.3);
  send(platform::TouchPhase::Moved, CGPoint{(from.x + to.x) / 2, (from.y + to.y) / 2});
  send(platform::TouchPhase::Moved, to);
  send(platform::TouchPhase::Ended, to);
  advance(0.1);
  ASSERT_EQ(sentOf("wearEq"), std::vector<Value>{Value(Dict{{"id", 601}, {"rid", 1}})});
  answer(R"({"s": 0, "m": 5, "f": "wearEq"})");
  advance(0.5);
  EXPECT_EQ(trayOf(panel, 1, 601), tray);
  EXPECT_FLOAT_EQ(tray->position().x, restsAt.x);
  EXPECT_FLOAT_EQ(tray->position().y, restsAt.y);
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 501);
  EXPECT_FALSE(panel->isSend());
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
  EXPECT_TRUE(helper().isChecking());
  ASSERT_TRUE(settleHelper());

  // The level move: 601 (level 3) off, 501 (level 8) on, the levels swapped.
  panel->requestShiftWithPart(1, Dict{{"action", 2}, {"eid1", 601}, {"data", Dict{{"id", 501}}}});
  ASSERT_EQ(sentOf("eqMove").size(), 1u);
  EXPECT_EQ(sentOf("eqMove")[0], Value(Dict{{"rid", 1}, {"eid1", 601}, {"eid2", 501}}));
  answer(R"({"s": 1, "f": "eqMove", "d": {"eid1": 601, "eid2": 501, "coin1": 3500}})");
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 3500);
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 501);
  EXPECT_EQ(helper().getEquipmentLevel(501), 3);
  EXPECT_EQ(helper().getEquipmentLevel(601), 8);
  EXPECT_EQ(bagSlots(panel), (std::vector<std::pair<int, int>>{{1, 601}, {1, 602}, {1, 603}, {3, 702}, {3, 703}}));
  ASSERT_TRUE(settleHelper());

  // Taking 501 off puts it into the first free slot.
  panel->takeOffEquipment(Dict{{"id", 501}, {"rid", 1}});
  answer(R"({"s": 1, "f": "tackOffEq", "d": {"id": 501, "rid": 1}})");
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 0);
  EXPECT_EQ(bagSlots(panel),
            (std::vector<std::pair<int, int>>{{1, 601}, {1, 602}, {1, 603}, {3, 702}, {3, 703}, {1, 501}}));
  // Equipment and chips under the equipment filter.
  EXPECT_EQ(panel->capacityLabel()->string(), gameui::localizedFormat("player_capacity", {6LL, 60LL}));

  // The cache goes back into the record when the panel closes.
  ASSERT_TRUE(settleHelper());
  close();
  EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getRoleById(1), "eq1")), 0);
  EXPECT_EQ(platform::intValue(platform::get(GameConfigure::shared().getPlayerEquipInfoById(601), "level")), 8);
}

// The captions under the figure: the hero's name and, under it, the hero's
// own power as the power pass computes it from the attributes of the hero's
// level (its row's scaled fields multiply their primary attribute).
TEST_F(PlayerPanelTest, TheCaptionsShowTheHerosNameAndThePowerOfItsLevel) {
  struct Case {
    Idiom idiom;
    std::int32_t rid;
    const char* name;
    const char* power;
  };
  for (const Case& c : {Case{Idiom::Pad, 11, "林动", "521"}, Case{Idiom::Phone, 11, "林动", "521"},
                        Case{Idiom::Pad, 12, "青檀", "495"}}) {
    SCOPED_TRACE(c.name);
    PlayerPanel::setShowRole(c.rid);
    PlayerPanel* panel = open(c.idiom);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(settleHelper());
    advance(0.05);
    EXPECT_EQ(panel->roleId(), c.rid);
    EXPECT_EQ(labelText(panel->caption(0)), c.name);
    EXPECT_EQ(labelText(panel->caption(3)), c.power);
    close();
  }
}

// Two changes answered during one power pass: the power shown at the end is
// the one of the last change, as a fresh pass computes it.
TEST_F(PlayerPanelTest, TwoChangesInOnePassShowTheFinalPower) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  panel->requestShiftWithDescribetion(601);
  answer(R"({"s": 1, "f": "wearEq", "d": {"id": 601, "uid": 501, "rid": 1}})");
  ASSERT_TRUE(helper().isChecking());
  panel->takeOffEquipment(Dict{{"id", 601}, {"rid", 1}});
  answer(R"({"s": 1, "f": "tackOffEq", "d": {"id": 601, "rid": 1}})");
  ASSERT_TRUE(settleHelper());
  advance(0.05);
  const std::int32_t shown = helper().totalPower();
  const std::string caption = labelText(panel->caption(3));
  helper().updateAllPower();
  ASSERT_TRUE(settleHelper());
  advance(0.05);
  EXPECT_EQ(helper().totalPower(), shown);
  EXPECT_EQ(labelText(panel->caption(3)), caption);
  const platform::List captions = helper().getRoleCaption(11);
  ASSERT_GT(captions.size(), 3u);
  EXPECT_EQ(caption, platform::stringValue(captions[3]));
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
  EXPECT_FALSE(panel->isSend());
  EXPECT_EQ(toastCount(), 1u);
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 501);

  // One stack sold: exactly one entry is free, and the piece goes into it.
  const Value sold(Dict{{"delIids", List{950}}});
  GameConfigure::shared().updatePackage(sold);
  helper().updateALL(sold);
  panel->takeOffEquipment(Dict{{"id", 501}, {"rid", 1}});
  ASSERT_EQ(actions(), std::vector<std::string>{"tackOffEq"});
  answer(R"({"s": 1, "f": "tackOffEq", "d": {"id": 501, "rid": 1}})");
  EXPECT_EQ(panel->equipmentTray(1)->ueid(), 0);
  EXPECT_EQ(panel->capacityLabel()->string(), gameui::localizedFormat("player_capacity", {60LL, 60LL}));
}

// The bag's count is what the record holds, over the capacity too (a record
// filled before its VIP level fell, or by an older server), and a bag full
// or over says so in red: it takes nothing more.
TEST_F(PlayerPanelTest, TheBagsCountIsTheRecordsAndAFullOrOverfilledBagShowsRed) {
  struct Case {
    int stacks;  // beyond the fixture's 9 entries
    long long shown;
    bool red;
  };
  for (const Case& c : {Case{50, 59, false}, Case{51, 60, true}, Case{53, 62, true}}) {
    SCOPED_TRACE(c.shown);
    datatest::PlayerRecordBuilder record = heroPanelRecord();
    for (int n = 0; n < c.stacks; ++n) record.item(900 + n, 41, 1);
    PlayerPanel* panel = open(Idiom::Pad, record);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->capacityLabel(), nullptr);
    EXPECT_EQ(panel->capacityLabel()->string(), gameui::localizedFormat("player_capacity", {c.shown, 60LL}));
    const _vxColor3B colour = panel->capacityLabel()->color();
    EXPECT_EQ(colour.r > 200 && colour.g < 100 && colour.b < 100, c.red)
        << int(colour.r) << "," << int(colour.g) << "," << int(colour.b);
    gameui::Window::existing()->removeAllWindows();
    advance(0.5);
  }
}

TEST_F(PlayerPanelTest, TheBatchSaleAsksFirstSendsTheMarkedKindsAndMergesTheReply) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  // Nothing in the list from the pop-up's sell: no question.
  panel->requestSellWithDescribetion();
  EXPECT_EQ(runningAlert(), nullptr);

  // Batch sale swaps the buttons to return and sell-selected; return puts
  // the normal pair back and empties the list.
  panel->doBatchSell(nullptr);
  EXPECT_TRUE(panel->isMarkModel());
  EXPECT_EQ(panel->functionButton(PlayerPanel::kBatchSellTag), nullptr);
  ASSERT_NE(panel->functionButton(PlayerPanel::kReturnTag), nullptr);
  ASSERT_NE(panel->functionButton(PlayerPanel::kSellSelectedTag), nullptr);
  helper().addBatchItem(702, 3);
  panel->doCanelBatchModel(nullptr);
  EXPECT_FALSE(panel->isMarkModel());
  EXPECT_NE(panel->functionButton(PlayerPanel::kBatchSellTag), nullptr);
  EXPECT_EQ(helper().checkBatchSell(), 0);

  // Sell-selected with nothing marked: "player_select", whose buttons both
  // leave the bag in mark mode with no marks.
  for (bool ok : {true, false}) {
    panel->doBatchSell(nullptr);
    panel->doConfirmBatchModel(nullptr);
    Ref<gameui::MessageAlert> empty(runningAlert());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->message(), gameui::localizedText("player_select"));
    if (ok) {
      empty->selectOK(nullptr);
    } else {
      empty->selectN0(nullptr);
    }
    EXPECT_TRUE(panel->isMarkModel());
    EXPECT_EQ(helper().checkBatchSell(), 0);
    EXPECT_FALSE(panel->isButtonTouch());
    advance(1.5);
  }

  helper().addBatchItem(603, 1);
  helper().addBatchItem(701, 3);
  panel->doConfirmBatchModel(nullptr);
  Ref<gameui::MessageAlert> alert(runningAlert());
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), gameui::localizedFormat("player_select_sure", {2LL}));
  // Cancelled: the list is gone, the bag still marks.
  alert->selectN0(nullptr);
  EXPECT_EQ(helper().checkBatchSell(), 0);
  EXPECT_TRUE(panel->isMarkModel());
  EXPECT_FALSE(panel->isButtonTouch());
  EXPECT_TRUE(actions().empty());
  advance(1.5);

  helper().addBatchItem(603, 1);
  helper().addBatchItem(701, 3);
  panel->doConfirmBatchModel(nullptr);
  alert = runningAlert();
  ASSERT_NE(alert, nullptr);
  alert->selectOK(nullptr);
  EXPECT_FALSE(panel->isButtonTouch());
  ASSERT_EQ(sentOf("sellAll"), std::vector<Value>{gamelinktest::json(R"({"equip": [603], "item": [701]})")});
  // Marked while the sale is on its way: not sold, not dropped.
  helper().addBatchItem(602, 1);
  answer(R"({"s": 1, "f": "sellAll", "d": {"coin1": 5100, "delEids": [603], "delIids": [701]}})");
  EXPECT_EQ(GameConfigure::shared().getPlayerMoney(), 5100);
  EXPECT_FALSE(helper().getEquipmentById(603).is_object());
  EXPECT_FALSE(helper().getItem(701).is_object());
  EXPECT_TRUE(helper().getEquipmentById(602).is_object());
  EXPECT_FALSE(GameConfigure::shared().getPlayerEquipInfoById(603).is_object());
  EXPECT_FALSE(panel->isMarkModel());
  EXPECT_NE(panel->functionButton(PlayerPanel::kBatchSellTag), nullptr);
  EXPECT_EQ(bagSlots(panel), (std::vector<std::pair<int, int>>{
                                 {1, 601}, {1, 602}, {2, 801}, {3, 702}, {3, 703}, {3, 704}, {3, 705}}));
}

// The sent ids are what a sale's reply takes out of the hero data, whatever
// the list holds by then.
TEST_F(PlayerPanelTest, ASaleReplyDropsTheIdsItSent) {
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  panel->doBatchSell(nullptr);
  helper().addBatchItem(603, 1);
  panel->batckSellItems();
  ASSERT_EQ(actions(), std::vector<std::string>{"sellAll"});
  // The list changed meanwhile: 603 unmarked, 602 marked.
  helper().cleanupBatchData();
  helper().addBatchItem(602, 1);
  answer(R"({"s": 1, "f": "sellAll", "d": {"coin1": 5020, "delEids": [603]}})");
  EXPECT_FALSE(helper().getEquipmentById(603).is_object());
  EXPECT_TRUE(helper().getEquipmentById(602).is_object());
  EXPECT_EQ(helper().checkBatchSell(), 0);
}

TEST_F(PlayerPanelTest, SendingAHeroOutRemovesItsTabSelectsTheOwnAndCountsThePowerAgain) {
  datatest::PlayerRecordBuilder record = heroPanelRecord();
  record.player("funcs", kPanelFunctions).hero(3, 13);
  PlayerPanel::setShowRole(12);
  PlayerPanel* panel = open(Idiom::Pad, record);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->roleId(), 12);
  ASSERT_TRUE(panel->fallOutButton()->visible());
  panel->doFallOut(nullptr);
  ASSERT_EQ(sent().size(), 1u);
  ASSERT_EQ(sentOf("roleLeave").size(), 1u);
  EXPECT_EQ(sentOf("roleLeave")[0], Value(Dict{{"rid", 2}}));
  answer(R"({"s": 1, "f": "roleLeave", "d": {"rid": 2}})");
  EXPECT_EQ(panel->tabRoles(), (std::vector<std::int32_t>{11, 13}));
  EXPECT_EQ(panel->roleId(), 11);
  EXPECT_EQ(panel->selectedTabRole(), 11);
  EXPECT_EQ(GameConfigure::shared().getTeamMember(), (std::vector<std::int32_t>{11, 13}));
  EXPECT_TRUE(helper().isChecking());
  // The own character's tab stays whatever asks.
  panel->deleteRoleTab(11);
  panel->deleteRoleTab(0);
  EXPECT_EQ(panel->tabRoles(), (std::vector<std::int32_t>{11, 13}));
  ASSERT_TRUE(settleHelper());
  close();
}

TEST_F(PlayerPanelTest, TheWeaponAndFateButtonsOpenTheirWindowOnlyWhenUnlocked) {
  for (bool unlocked : {false, true}) {
    SCOPED_TRACE(unlocked);
    datatest::PlayerRecordBuilder record = heroPanelRecord();
    record.player("funcs", unlocked ? kPanelFunctions : 0);
    PlayerPanel* panel = open(Idiom::Pad, record);
    ASSERT_NE(panel, nullptr);
    gameui::Window::endOpenWindow();
    panel->doFunctionWeapon(nullptr);
    if (unlocked) {
      EXPECT_TRUE(gameui::Window::shared()->isHasWindowByType(PlayerPanel::kWeaponWindowType));
      // The fates window opens on the hero the panel shows.
      gameui::Window::shared()->removeAllWindows();
      advance(0.5);
      panel = open(Idiom::Pad, record);
      ASSERT_NE(panel, nullptr);
      gameui::Window::endOpenWindow();
      const std::int32_t shown = panel->roleId();
      panel->doFunctionFate(nullptr);  // the panel leaves for the fates window
      EXPECT_TRUE(gameui::Window::shared()->isHasWindowByType(GuanXing::kWindowType));
      EXPECT_EQ(GuanXing::preselectedRoleID(), shown);
    } else {
      Ref<gameui::MessageAlert> alert(runningAlert());
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->message(), gameui::localizedText("player_no_open"));
      EXPECT_FALSE(panel->isButtonTouch());
      alert->selectOK(nullptr);
      advance(1.5);
      close();
    }
    gameui::Window::shared()->removeAllWindows();
    advance(0.5);
  }
}

// Touches: the figure toggles the attribute slide; elsewhere a touch closes
// the item pop-up and hides the equipment tooltip. The close button waits
// for the power pass.
TEST_F(PlayerPanelTest, TouchesToggleTheSlideAndCloseThePopupsAndClosingWaitsForThePass) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    PlayerPanel* panel = open(idiom);
    ASSERT_NE(panel, nullptr);
    RoleDescribetion* slide = panel->attributeTooltip();
    ASSERT_NE(slide, nullptr);
    EXPECT_FALSE(slide->visible());
    const CGPoint figure = idiom == Idiom::Pad ? CGPoint{340, 300} : CGPoint{200, 170};
    EXPECT_TRUE(PlayerPanel::isInLayerWithTouch(figure));
    tapPanel(panel, figure);
    advance(0.3);
    EXPECT_TRUE(slide->visible());
    tapPanel(panel, figure);
    advance(0.3);
    EXPECT_FALSE(slide->visible());

    panel->requestShowEquipmentDescribe(501, 1);
    ASSERT_TRUE(panel->equipmentTooltip()->visible());
    panel->requestShowItemTrayDescribe(601, 1);
    ASSERT_NE(panel->getChildByTag(PlayerPanel::kDescribetionTag), nullptr);
    tapPanel(panel, CGPoint{30, 30});
    EXPECT_FALSE(panel->equipmentTooltip()->visible());
    EXPECT_EQ(panel->getChildByTag(PlayerPanel::kDescribetionTag), nullptr);

    helper().updateAllPower();
    panel->closeWindow();
    advance(0.5);
    EXPECT_EQ(PlayerPanel::shared(), panel);
    ASSERT_TRUE(settleHelper());
    panel->closeWindow();
    advance(0.5);
    EXPECT_EQ(PlayerPanel::shared(), nullptr);
  }
}

// The equipment tooltip beside its slot: right of the left column, left of
// the right one, its middle at the slot's height.
TEST_F(PlayerPanelTest, TheEquipmentTooltipLiesBesideItsSlot) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    PlayerPanel* panel = open(idiom);
    ASSERT_NE(panel, nullptr);
    gameui::MessageBox* box = panel->equipmentTooltip();
    ASSERT_NE(box, nullptr);
    for (std::int32_t part : {1, 3, 4, 6}) {
      SCOPED_TRACE(part);
      panel->requestShowEquipmentDescribe(501, part);
      ASSERT_TRUE(box->visible());
      const CGPoint slot = PlayerPanel::equipmentSlotPosition(part);
      const CGSize size = box->contentSize();
      const float x = pad ? (part <= 3 ? slot.x + 50 : slot.x - 50 - size.width)
                          : (part <= 3 ? slot.x - size.width / 4 + 30 : slot.x - 3 * size.width / 4 - 30);
      EXPECT_FLOAT_EQ(box->position().x, x);
      EXPECT_FLOAT_EQ(box->position().y, slot.y - size.height / 2);
      box->setVisible(false);
    }
    // No piece, no text: nothing shows.
    panel->requestShowEquipmentDescribe(0, 1);
    panel->requestShowEquipmentDescribe(999, 1);
    EXPECT_FALSE(box->visible());
    close();
  }
}

TEST_F(PlayerPanelTest, ATappedSlotGetsItsPopupBesideItsColumnAndTheNextTouchElsewhereRemovesIt) {
  struct Case {
    Idiom idiom;
    float bagX, bagY, cell;
  };
  for (const Case& c : {Case{Idiom::Pad, 567, 104, 92}, Case{Idiom::Phone, 363.5f, 56, 46}}) {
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
    const float bagX = pad ? 567 : 363.5f, bagY = pad ? 104 : 56, cell = pad ? 92 : 46;
    // Cells by column and row (row 0 at the bottom); the piece 601 is shown
    // whatever the cell holds.
    for (const auto& [column, row] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{0, 3}, std::pair{1, 2}}) {
      SCOPED_TRACE("column " + std::to_string(column) + ", row " + std::to_string(row));
      const CGPoint local{bagX + cell * (column + 0.5f), bagY + cell * (row + 0.5f)};
      send(platform::TouchPhase::Began, panel->convertToWorldSpace(local));
      send(platform::TouchPhase::Ended, panel->convertToWorldSpace(local));
      GameConnection::post(kConnPost_request_showInfo, platform::Dict{{"id", 601}, {"type", 1}});
      auto* popup = dynamic_cast<ItemDescribetion*>(panel->getChildByTag(PlayerPanel::kDescribetionTag));
      ASSERT_NE(popup, nullptr);
      const CGSize size = popup->contentSize();
      const CGRect box = vxtest::worldBox(popup);
      EXPECT_GE(box.origin.x, -0.01f);
      EXPECT_GE(box.origin.y, -0.01f);
      EXPECT_LE(box.origin.x + box.size.width, screen.width + 0.01f);
      EXPECT_LE(box.origin.y + box.size.height, screen.height + 0.01f);
      // Where it fits, it keeps its place: its right edge on the column's left;
      // one that would reach part-way into the weapon or fate button from
      // below stops under it instead.
      const float y = bagY + cell * row - size.height / 2;
      const CGPoint lowest = panel->convertToWorldSpace(CGPoint{0, y});
      float under = y;
      for (VxNode* button :
           {static_cast<VxNode*>(panel->weaponButton()), static_cast<VxNode*>(panel->fateButton())}) {
        const CGRect b = vxtest::worldBox(button);
        if (box.origin.x < b.origin.x + b.size.width && b.origin.x < box.origin.x + box.size.width &&
            panel->convertToWorldSpace(CGPoint{0, y + size.height}).y > b.origin.y && lowest.y < b.origin.y) {
          under = std::min(under, panel->convertToNodeSpace(CGPoint{0, b.origin.y}).y - size.height);
        }
        EXPECT_FALSE(box.origin.y < b.origin.y && box.origin.y + box.size.height > b.origin.y &&
                     box.origin.x < b.origin.x + b.size.width && b.origin.x < box.origin.x + box.size.width)
            << "the pop-up reaches part-way into a button from below";
      }
      if (lowest.y >= 0 && panel->convertToWorldSpace(CGPoint{0, y + size.height}).y <= screen.height) {
        EXPECT_NEAR(popup->position().y, under, 0.01f);
      }
      EXPECT_NEAR(popup->position().x, bagX + cell * column - size.width, 0.01f);
      panel->removeChildByTag(PlayerPanel::kDescribetionTag, true);
    }
    close();
  }
}

// The bag pop-up's equip and sell buttons stand inside its gold rim, with
// some of its black field between a button and the rim on every side, on
// every device.
TEST_F(PlayerPanelTest, ThePopupsButtonsStandInsideItsRim) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    PlayerPanel* panel = open(device.idiom, heroPanelRecord(), device.tall);
    ASSERT_NE(panel, nullptr);
    const bool pad = device.idiom == Idiom::Pad;
    const float bagX = pad ? 567 : 363.5f, bagY = pad ? 104 : 56, cell = pad ? 92 : 46;
    tap(panel->convertToWorldSpace(CGPoint{bagX + cell / 2, bagY + cell * 3.5f}));
    GameConnection::post(kConnPost_request_showInfo, platform::Dict{{"id", 601}, {"type", 1}});
    auto* popup = dynamic_cast<ItemDescribetion*>(panel->getChildByTag(PlayerPanel::kDescribetionTag));
    ASSERT_NE(popup, nullptr);
    const CGRect p = vxtest::worldBox(popup);
    for (const int tag : {ItemDescribetion::kLeftTag, ItemDescribetion::kRightTag}) {
      VxNode* button = popup->getChildByTag(tag);
      ASSERT_NE(button, nullptr) << tag;
      const CGRect b = vxtest::worldBox(button);
      // The rim is a line of a pixel and a half; two points clear of the edge.
      EXPECT_GE(b.origin.x - p.origin.x, 2.0f) << tag;
      EXPECT_GE(p.origin.x + p.size.width - (b.origin.x + b.size.width), 2.0f) << tag;
      EXPECT_GE(b.origin.y - p.origin.y, 2.0f) << tag;
    }
    close();
  }
}

// A worn piece's tooltip asked for while the bag's pop-up is open (the two
// read side by side, worn against offered) stands clear of the pop-up and
// on the screen, on every device and beside either column of slots; where
// it had to move, it stands a point from the pop-up (moved no further than
// it takes).
TEST_F(PlayerPanelTest, AWornPiecesTooltipStandsClearOfTheBagsPopupOnTheScreen) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    PlayerPanel* panel = open(device.idiom, heroPanelRecord(), device.tall);
    ASSERT_NE(panel, nullptr);
    const CGSize screen = director_->winSize();
    const bool pad = device.idiom == Idiom::Pad;
    const float bagX = pad ? 567 : 363.5f, bagY = pad ? 104 : 56, cell = pad ? 92 : 46;
    gameui::MessageBox* tooltip = panel->equipmentTooltip();
    ASSERT_NE(tooltip, nullptr);
    struct Case {
      int column, row;
      std::int32_t part;
    };
    for (const Case& c : {Case{0, 3, 1}, Case{0, 3, 4}, Case{0, 0, 3}, Case{2, 2, 1}, Case{1, 0, 6}}) {
      SCOPED_TRACE(fmt::format("column {}, row {}, part {}", c.column, c.row, c.part));
      const CGPoint local{bagX + cell * (c.column + 0.5f), bagY + cell * (c.row + 0.5f)};
      tap(panel->convertToWorldSpace(local));
      GameConnection::post(kConnPost_request_showInfo, platform::Dict{{"id", 601}, {"type", 1}});
      auto* popup = dynamic_cast<ItemDescribetion*>(panel->getChildByTag(PlayerPanel::kDescribetionTag));
      ASSERT_NE(popup, nullptr);
      panel->requestShowEquipmentDescribe(501, c.part);
      ASSERT_TRUE(tooltip->visible());
      const CGRect p = vxtest::worldBox(popup);
      const CGRect t = vxtest::worldBox(tooltip);
      EXPECT_FALSE(vxtest::overlap(t, p)) << "the tooltip over the pop-up";
      for (const CGRect& box : {t, p}) {
        EXPECT_GE(box.origin.x, -0.01f);
        EXPECT_GE(box.origin.y, -0.01f);
        EXPECT_LE(box.origin.x + box.size.width, screen.width + 0.01f);
        EXPECT_LE(box.origin.y + box.size.height, screen.height + 0.01f);
      }
      const CGPoint slot = PlayerPanel::equipmentSlotPosition(c.part);
      const CGSize size = tooltip->contentSize();
      const CGPoint plain =
          pad ? CGPoint{c.part <= 3 ? slot.x + 50 : slot.x - 50 - size.width, slot.y - size.height / 2}
              : CGPoint{c.part <= 3 ? slot.x - size.width / 4 + 30 : slot.x - 3 * size.width / 4 - 30,
                        slot.y - size.height / 2};
      if (std::fabs(tooltip->position().x - plain.x) > 0.01f ||
          std::fabs(tooltip->position().y - plain.y) > 0.01f) {
        const float gaps[] = {std::fabs(t.origin.x + t.size.width - p.origin.x),
                              std::fabs(p.origin.x + p.size.width - t.origin.x),
                              std::fabs(t.origin.y + t.size.height - p.origin.y),
                              std::fabs(p.origin.y + p.size.height - t.origin.y)};
        EXPECT_LT(*std::min_element(std::begin(gaps), std::end(gaps)), 1.05f)
            << "moved further than it takes";
      }
      tooltip->setVisible(false);
      panel->removeChildByTag(PlayerPanel::kDescribetionTag, true);
    }
    close();
  }
}

// A worn piece's tooltip stands over the slots, the figure and the bag: its
// box hides them, so between and around its rows only its own fill shows,
// on the pad and on the phone, where it is drawn at half its size.
TEST_F(PlayerPanelTest, AWornPiecesTooltipHidesWhatLiesBehindIt) {
  bundleResources_ = true;
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    SCOPED_TRACE(idiom == Idiom::Pad ? "pad" : "phone");
    PlayerPanel* panel = open(idiom);
    ASSERT_NE(panel, nullptr);
    gameui::MessageBox* tooltip = panel->equipmentTooltip();
    ASSERT_NE(tooltip, nullptr);
    panel->requestShowEquipmentDescribe(501, 1);
    ASSERT_TRUE(tooltip->visible());
    // White under everything, so that any see-through fill shows grey.
    clearScreen(1, 1, 1, 1);
    scene_->visit();
    readScreen();
    EXPECT_TRUE(onlyFillShows(tooltip, vxtest::kBlack));
    close();
  }
}

// The window lies wholly on the screen of every device: the frame given
// for 568 points is fitted to the 480-point phone, never cut. (On the pad the
// frame stands centred on the panel's parts, and the panel itself moves
// the other way: the frame is what the player sees of the window.)
TEST_F(PlayerPanelTest, TheWindowLiesWithinEveryScreen) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    PlayerPanel* panel = open(device.idiom, heroPanelRecord(), device.tall);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->background(), nullptr);
    const CGSize screen = director_->winSize();
    const CGSize size = panel->contentSize();
    const CGRect box = vxtest::worldBox(panel->background());
    EXPECT_GE(box.origin.x, -0.01f);
    EXPECT_GE(box.origin.y, -0.01f);
    EXPECT_LE(box.origin.x + box.size.width, screen.width + 0.01f);
    EXPECT_LE(box.origin.y + box.size.height, screen.height + 0.01f);
    if (device.idiom != Idiom::Pad) {
      EXPECT_FLOAT_EQ(size.width, 568);
      EXPECT_FLOAT_EQ(panel->scale(), device.tall ? 1.0f : 480.0f / 568.0f);
    }
    // The bag's view clips to the bag as it lies on the screen: no column of
    // the next page shows beside it.
    CGRect clip{};
    ASSERT_TRUE(panel->bag()->clipRect(clip));
    const CGSize bagSize = panel->bag()->contentSize();
    const CGPoint bagFar = panel->bag()->convertToWorldSpace(CGPoint{bagSize.width, bagSize.height});
    EXPECT_NEAR(clip.origin.x + clip.size.width, bagFar.x, 1.0f);
    EXPECT_NEAR(clip.origin.y + clip.size.height, bagFar.y, 1.0f);
    close();
  }
}

// On every device, as drawn, in both modes of the bag: its count stands
// inside the bag's frame clear of the border and of the filter, and the two
// function buttons lie wholly inside the frame, apart from each other and
// under the grid.
TEST_F(PlayerPanelTest, TheBagsCountAndButtonsLieInsideItsFrameOnEveryDevice) {
  // The frame's own picture.
  bundleResources_ = true;
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  auto inside = [](const CGRect& inner, const CGRect& outer, float margin) {
    return inner.origin.x >= outer.origin.x + margin && inner.origin.y >= outer.origin.y + margin &&
           inner.origin.x + inner.size.width <= outer.origin.x + outer.size.width - margin &&
           inner.origin.y + inner.size.height <= outer.origin.y + outer.size.height - margin;
  };
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    PlayerPanel* panel = open(device.idiom, heroPanelRecord(), device.tall);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->packageBackground(), nullptr);
    // Drawn: a phone raises small letters at their first drawing; the widest
    // count a full bag of two-digit size shows.
    ASSERT_NE(panel->capacityLabel(), nullptr);
    panel->capacityLabel()->setString(gameui::localizedFormat("player_capacity", {84LL, 84LL}));
    scene_->visit();
    advance(0.1);
    scene_->visit();
    const CGRect frame = vxtest::worldBox(panel->packageBackground());
    const CGRect count = vxtest::worldBox(panel->capacityLabel());
    const CGRect filter = vxtest::worldBox(panel->sizer());
    const CGRect grid = vxtest::worldBox(panel->bag());
    EXPECT_TRUE(inside(count, frame, 3)) << "count x " << count.origin.x << " frame x " << frame.origin.x;
    EXPECT_LE(count.origin.x + count.size.width, filter.origin.x) << "the count runs into the filter";
    EXPECT_GE(count.origin.y, grid.origin.y + grid.size.height) << "the count on the grid";
    for (bool batch : {false, true}) {
      SCOPED_TRACE(batch ? "batch sale" : "normal");
      if (batch) panel->doBatchSell(nullptr);
      VxSimpleButton* left =
          panel->functionButton(batch ? PlayerPanel::kReturnTag : PlayerPanel::kSynthesizeTag);
      VxSimpleButton* right =
          panel->functionButton(batch ? PlayerPanel::kSellSelectedTag : PlayerPanel::kBatchSellTag);
      ASSERT_NE(left, nullptr);
      ASSERT_NE(right, nullptr);
      const CGRect l = vxtest::worldBox(left);
      const CGRect r = vxtest::worldBox(right);
      for (const CGRect& button : {l, r}) {
        EXPECT_TRUE(inside(button, frame, 2))
            << "button " << button.origin.x << "," << button.origin.y << " " << button.size.width << "x"
            << button.size.height << " frame " << frame.origin.x << "," << frame.origin.y << " "
            << frame.size.width << "x" << frame.size.height;
        EXPECT_LE(button.origin.y + button.size.height, grid.origin.y) << "a button over the grid";
      }
      EXPECT_GE(r.origin.x - (l.origin.x + l.size.width), 4.0f) << "the buttons touch";
      if (batch) panel->doCanelBatchModel(nullptr);
    }
    close();
  }
}

// On the pad, as drawn: round the panel's parts the frame shows its plain
// field, as on a phone. Under the tab column down to the figure's pane's
// foot, and between the column and the frame's band, no pane or plinth of
// the frame's own shows, whatever place the parts take in it.
TEST_F(PlayerPanelTest, OnThePadTheFrameShowsItsPlainFieldBesideAndUnderTheTabColumn) {
  // The frame's own picture.
  bundleResources_ = true;
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  PlayerPanel* panel = open(Idiom::Pad);
  ASSERT_NE(panel, nullptr);
  ASSERT_NE(panel->background(), nullptr);
  ASSERT_NE(panel->roleTabs(), nullptr);
  ASSERT_NE(panel->characterBackground(), nullptr);
  clearScreen(0, 0, 0, 1);
  scene_->visit();
  readScreen();
  const CGRect frame = vxtest::worldBox(panel->background());
  // The column's box: its tabs' (the group itself spans more).
  CGRect tabs{};
  for (std::int32_t rid : panel->tabRoles()) {
    const CGRect tab = vxtest::worldBox(panel->roleTab(rid));
    if (tabs.size.width <= 0) {
      tabs = tab;
      continue;
    }
    const float left = std::min(tabs.origin.x, tab.origin.x);
    const float bottom = std::min(tabs.origin.y, tab.origin.y);
    const float right = std::max(tabs.origin.x + tabs.size.width, tab.origin.x + tab.size.width);
    const float top = std::max(tabs.origin.y + tabs.size.height, tab.origin.y + tab.size.height);
    tabs = CGRect{CGPoint{left, bottom}, CGSize{right - left, top - bottom}};
  }
  ASSERT_GT(tabs.size.width, 0);
  const CGRect pane = vxtest::worldBox(panel->characterBackground());
  const auto pixel = [&](float x, float y) {
    return at(static_cast<int>(std::lround(x * scale_)), static_cast<int>(std::lround(y * scale_)));
  };
  // The field inside the frame's wooden band, at the left, halfway up.
  const vxtest::Rgba field = pixel(frame.origin.x + 36, frame.origin.y + frame.size.height / 2);
  const float column = tabs.origin.x + tabs.size.width / 2;
  // Halfway from the frame's band (30 of its points) to the column.
  const float beside = (frame.origin.x + 30 + tabs.origin.x) / 2;
  const struct {
    const char* where;
    float x, fromY, toY;
  } lines[] = {
      {"under the tab column", column, tabs.origin.y - 6, pane.origin.y + 2},
      {"beside the tab column", beside, tabs.origin.y + tabs.size.height, pane.origin.y + 2},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line.where);
    ASSERT_GT(line.fromY, line.toY);
    for (float y = line.fromY; y >= line.toY; y -= 4) {
      const vxtest::Rgba seen = pixel(line.x, y);
      const bool plain = std::abs(seen.r - field.r) <= 3 && std::abs(seen.g - field.g) <= 3 &&
                         std::abs(seen.b - field.b) <= 3;
      ASSERT_TRUE(plain) << seen << " at " << line.x << "," << y << " where the field is " << field;
    }
  }
  close();
}

// On every device, as drawn: the weapon and fate buttons lie wholly inside
// the figure's plate, within its gold rim (1.5 of its 215 design points),
// apart from each other, and the text each shows ends inside its button.
TEST_F(PlayerPanelTest, TheWeaponAndFateButtonsLieInsideTheFiguresPlateOnEveryDevice) {
  // The plate's own picture.
  bundleResources_ = true;
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    PlayerPanel* panel = open(device.idiom, heroPanelRecord(), device.tall);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->characterBackground(), nullptr);
    ASSERT_NE(panel->weaponButton(), nullptr);
    ASSERT_NE(panel->fateButton(), nullptr);
    // The widest texts the sample world's heroes show.
    panel->weaponButton()->setInfo(gameui::localizedFormat("player_rank", {"青锋剑", 10LL}));
    panel->fateButton()->setInfo(gameui::localizedFormat("player_fate", {9999LL}));
    // Drawn: a phone raises small letters at their first drawing.
    scene_->visit();
    advance(0.1);
    scene_->visit();
    const CGRect plate = vxtest::worldBox(panel->characterBackground());
    const float rim = plate.size.width * 1.5f / 215;
    CGRect previous{};
    for (FunctionButton* button : {panel->weaponButton(), panel->fateButton()}) {
      const CGRect b = vxtest::worldBox(button);
      EXPECT_GE(b.origin.x, plate.origin.x + rim) << "past the plate's left rim";
      EXPECT_LE(b.origin.x + b.size.width, plate.origin.x + plate.size.width - rim)
          << "past the plate's right rim";
      EXPECT_LE(b.origin.y + b.size.height, plate.origin.y + plate.size.height - rim) << "past its top";
      ASSERT_NE(button->infoLabel(), nullptr);
      const CGRect text = vxtest::worldBox(button->infoLabel());
      EXPECT_LE(text.origin.x + text.size.width, b.origin.x + b.size.width) << button->infoLabel()->string();
      if (button == panel->fateButton()) {
        EXPECT_GE(b.origin.x, previous.origin.x + previous.size.width) << "the buttons overlap";
      }
      previous = b;
    }
    close();
  }
}

// On every device, as drawn: the two rows of captions under the figure stand
// apart though a phone draws their letters larger to keep them legible, the
// weapon and fate buttons keep their size through a touch on them, and a
// figure taller than the room above its feet stands whole under the buttons.
TEST_F(PlayerPanelTest, CaptionRowsStandApartAndATallFigureStandsUnderTheButtonsOnEveryDevice) {
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    // A figure of the shown hero (rid 11) far taller than the panel.
    hooks_->resourcePath = [](int type, const std::string& name) {
      return type == 23 ? "images/ui/equip_pic/" + name : std::string();
    };
    writeSolid("images/ui/equip_pic/player_ui_11.png", 120, 600, {150, 100, 50, 255});
    writeSolid(padName("images/ui/equip_pic/player_ui_11.png"), 240, 1200, {150, 100, 50, 255});
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    PlayerPanel* panel = open(device.idiom, heroPanelRecord(), device.tall);
    ASSERT_NE(panel, nullptr);
    advance(0.2);

    // Name, level, skill; power, job, office: a full set of captions.
    const char* const texts[6] = {"布局巡查", "2", "破军斩", "677", "近战", "剑客"};
    for (int index = 0; index < 6; ++index) {
      ASSERT_NE(panel->caption(index), nullptr);
      panel->caption(index)->setString(texts[index]);
    }
    // Drawn: a phone raises small letters at their first drawing.
    scene_->visit();
    advance(0.1);
    scene_->visit();
    for (int column = 0; column < 3; ++column) {
      VxLabelTTF* upper = panel->caption(column);
      VxLabelTTF* lower = panel->caption(column + 3);
      const CGRect up = vxtest::worldBox(upper);
      const CGRect low = vxtest::worldBox(lower);
      EXPECT_GE(up.origin.y, low.origin.y + low.size.height)
          << "\"" << upper->string() << "\" over \"" << lower->string() << "\"";
      if (device.idiom != Idiom::Pad) {
        for (VxLabelTTF* label : {upper, lower}) {
          const float drawn = vxtest::worldBox(label).size.height / label->contentSize().height;
          EXPECT_GE(label->fontSize() * drawn, VxLabelTTF::kMinPhoneFontPoints - 0.01f) << label->string();
        }
      }
    }

    FunctionButton* weapon = panel->weaponButton();
    FunctionButton* fate = panel->fateButton();
    ASSERT_NE(weapon, nullptr);
    ASSERT_NE(fate, nullptr);
    for (FunctionButton* button : {weapon, fate}) {
      const CGRect before = vxtest::worldBox(button);
      const CGPoint centre = centreOf(button);
      EXPECT_FALSE(claimantsAt(centre).empty());
      const CGRect after = vxtest::worldBox(button);
      EXPECT_FLOAT_EQ(after.size.width, before.size.width) << "after a touch on it";
      EXPECT_FLOAT_EQ(after.size.height, before.size.height) << "after a touch on it";
    }

    VxNode* figure = panel->getChildByTag(PlayerPanel::kFigureTag);
    ASSERT_NE(figure, nullptr);
    auto* viewer = dynamic_cast<gameui::RoleImageViewerContent*>(figure);
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->viewer(), nullptr);
    VxSprite* picture = viewer->viewer();
    const CGRect drawn = vxtest::worldBox(picture);
    const float buttonsBottom = std::min(vxtest::worldBox(weapon).origin.y, vxtest::worldBox(fate).origin.y);
    EXPECT_LE(drawn.origin.y + drawn.size.height, buttonsBottom) << "the head under the buttons";
    EXPECT_GT(drawn.size.height, (buttonsBottom - drawn.origin.y) * 0.9f)
        << "shrunk no further than it takes";
    close();
  }
}

// Pictures for a person to look at: the panel with a pop-up, on every device.
TEST_F(PlayerPanelTest, HeadlessScreenshotsOnPadAndPhone) {
  bundleResources_ = true;
  VxFileUtils::sharedFileUtils()->setBundle(vxtest::resourcesDir());
  VxFileUtils::sharedFileUtils()->purgeCachedEntries();
  const auto folder = vxtest::testOutputDir() / "items";
  std::filesystem::create_directories(folder);
  // The sample world's rows in the store, read as the client reads them,
  // and a character of it: role 1 at level 20 with recruit 11, both in its
  // formation, the 玄铁盔 worn at level 8; in the bag a 龙鳞盔, a 精钢盔 and
  // a 玄铁甲, 强化石, 玄铁盔碎片 in two stacks, a 铜宝箱, a 十级礼包 and a
  // 天枢星魂.
  ASSERT_NO_FATAL_FAILURE(
      vxtest::storeSampleTables({"role", "role_level", "role_exp", "equip", "eq_set", "eq_level", "str_eq",
                                 "item", "fate", "fate_level", "skill", "setting"}));
  GameConfigure::shared().setStaticRows(GameConfigure::defaultStaticRows());
  datatest::PlayerRecordBuilder record = heroPanelRecord(HeroPanelCharacter{.role = 1,
                                                                            .level = 20,
                                                                            .recruit = 11,
                                                                            .wornPiece = 1031,
                                                                            .bagPieces = {1041, 1021, 1032},
                                                                            .material = 203,
                                                                            .chip = 301,
                                                                            .chest = 311,
                                                                            .gift = 322,
                                                                            .fate = 1});
  record.player("posId", 5).formation(5, 1, 1, {{8, 1}, {7, 11}});
  // The heroes' heads and the pieces', items' and fates' pictures as the
  // sample world serves them; the standing pictures are the application's own.
  sampleMaps_ = true;
  ASSERT_TRUE(vxtest::useSampleStore(*hooks_, {{"images/ui/equipment", {}},
                                               {"images/ui/item", {}},
                                               {"images/ui/fate", {}},
                                               {"images/ui/characterIcon/team_icon", {}}}));
  auto shoot = [&](const std::string& name) {
    // The heads on the tabs and the pictures of the worn and the bag's
    // pieces, items and fates show, not empty frames.
    EXPECT_TRUE(vxtest::settleDownloads(scene_.get(), [this] { step(); })) << name;
    std::vector<gameui::BaseLoaderViewerContent*> pictures;
    for (auto* head : vxtest::nodesOf<gameui::RoleIconViewerContent>(scene_.get())) pictures.push_back(head);
    for (auto* piece : vxtest::nodesOf<gameui::EquipmentIconViewerContent>(scene_.get()))
      pictures.push_back(piece);
    for (auto* item : vxtest::nodesOf<gameui::ItemIconViewerContent>(scene_.get())) pictures.push_back(item);
    EXPECT_FALSE(pictures.empty()) << name;
    for (gameui::BaseLoaderViewerContent* picture : pictures) {
      EXPECT_TRUE(vxtest::showsPicture(picture)) << name << ": an empty frame";
    }
    clearScreen(0, 0, 0, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    vxtest::expectFinishedScreen(scene_.get(), folder / name);
    EXPECT_TRUE(platform::writePng(folder / name, pixels_.data(), w, h, w * 4));
  };
  for (const vxtest::DeviceCase& each : vxtest::kEveryDevice) {
    SCOPED_TRACE(each.name);
    const Idiom idiom = each.idiom;
    const std::string device = each.picture;
    PlayerPanel* panel = open(idiom, record, each.tall);
    ASSERT_NE(panel, nullptr);
    // The hero stands in the middle, not its shadow alone.
    auto* figure =
        dynamic_cast<gameui::RoleImageViewerContent*>(panel->getChildByTag(PlayerPanel::kFigureTag));
    ASSERT_NE(figure, nullptr);
    EXPECT_NE(figure->viewer(), nullptr) << device;
    shoot("hero-panel-" + device + ".png");
    // The first slot of the bag: a piece, with equip and sell.
    const float cell = idiom == Idiom::Pad ? 92 : 46;
    const CGPoint bagAt = panel->bag()->position();
    tap(panel->convertToWorldSpace(CGPoint{bagAt.x + cell / 2, bagAt.y + cell * 3.5f}));
    EXPECT_NE(panel->getChildByTag(PlayerPanel::kDescribetionTag), nullptr);
    shoot("hero-panel-popup-" + device + ".png");
    // The worn helmet's tooltip, its set's rows and all, read beside the
    // offered one's pop-up: the two apart and wholly on the screen.
    panel->requestShowEquipmentDescribe(501, 1);
    {
      VxNode* popup = panel->getChildByTag(PlayerPanel::kDescribetionTag);
      gameui::MessageBox* tooltip = panel->equipmentTooltip();
      ASSERT_NE(popup, nullptr);
      ASSERT_NE(tooltip, nullptr);
      ASSERT_TRUE(tooltip->visible());
      const CGSize screen = director_->winSize();
      const CGRect t = vxtest::worldBox(tooltip);
      const CGRect p = vxtest::worldBox(popup);
      EXPECT_FALSE(vxtest::overlap(t, p)) << device << ": the worn piece's tooltip over the pop-up";
      for (const CGRect& box : {t, p}) {
        EXPECT_GE(box.origin.x, -0.01f) << device;
        EXPECT_GE(box.origin.y, -0.01f) << device;
        EXPECT_LE(box.origin.x + box.size.width, screen.width + 0.01f) << device;
        EXPECT_LE(box.origin.y + box.size.height, screen.height + 0.01f) << device;
      }
    }
    shoot("hero-panel-worn-" + device + ".png");
    close();
  }
}

}  // namespace
}  // namespace heropaneltest
