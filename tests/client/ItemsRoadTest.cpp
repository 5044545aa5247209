// The items on the road, against the stand-in, by taps on the screen: a new
// character made with the stand-in's showcase bag opens the hero panel from
// the HUD's portrait; the bag filter narrows the bag to equipment; a tap on
// a piece shows its pop-up, whose equip button puts it on the hero shown
// (the server keeps it worn and the piece it replaced back in the bag). In
// town a tap on the jeweller, the jewel merchant or the forger walks to
// him, his line shows, and its OK opens his window; the forger's
// strengthens a worn piece through the tutorial's steps. The screens are kept as pictures under
// <build>/test-output/client-road/items-*.png.

#include <cstdint>
#include <string>

#include <boost/json/object.hpp>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/PlayerDataHelper.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/PlayerPanel.h"
#include "hud/GameUI.h"
#include "hud/GameUIRoleHead.h"
#include "items/EquipmentIcon.h"
#include "items/EquipmentTray.h"
#include "items/HammerPanel.h"
#include "items/ItemCanvas.h"
#include "items/ItemDescribetion.h"
#include "items/ItemManager.h"
#include "items/ItemSizer.h"
#include "items/ItemTray.h"
#include "items/ItemTrayContainer.h"
#include "items/SizerMumber.h"
#include "quest/MessageNPCAlert.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/AlertManager.h"
#include "ui/Window.h"
#include "ui/WindowComponent.h"
#include "ui/localizedFormat.h"
#include "world/GameNPC.h"
#include "world/Intro.h"
#include "world/NPCManager.h"

namespace {

class ItemsRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    if (gameui::Window* windows = gameui::Window::existing()) windows->removeAllWindows();
    Intro::stopAll();
    ClientRoadFixture::TearDown();
  }

  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  static PlayerPanel* openPanel() {
    PlayerPanel* panel = PlayerPanel::shared();
    return panel && panel->parent() ? panel : nullptr;
  }
  // The record the stand-in keeps for the character (read, not changed).
  boost::json::object storedRecord(std::int64_t characterId) {
    boost::json::object copy;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) { copy = r; }));
    return copy;
  }
  static std::int64_t heroWorn(const boost::json::object& record, std::int64_t heroId, int part) {
    for (const auto& hero : record.at("roles").as_array()) {
      if (hero.at("id") == heroId) return hero.at("eq" + std::to_string(part)).to_number<std::int64_t>();
    }
    return -1;
  }
  static bool pieceIsFree(const boost::json::object& record, std::int64_t pieceId) {
    for (const auto& piece : record.at("ilist").at("equip").as_array()) {
      if (piece.at("id") == pieceId) return piece.at("used") == 0;
    }
    return false;
  }
  // The first tray of the bag's first page holding a piece the player may
  // wear now (its row's "limit" not above the level), with the piece's part.
  static ItemTray* wearableTray(ItemManager* bag, std::int32_t* part) {
    ItemCanvas* canvas = bag ? bag->canvas() : nullptr;
    if (!canvas || canvas->pageCount() < 1) return nullptr;
    ItemTray* found = nullptr;
    const std::int32_t level = GameConfigure::shared().getPlayerLevel();
    canvas->pageAt(0)->forEachTray([&](ItemTray* tray) {
      if (found || tray->isNone() || tray->type() != 1) return;
      const platform::Value piece = GameConfigure::shared().getPlayerEquipInfoById(tray->number());
      const platform::Value row = GameDB::shared()->getEquipmentInfo(platform::intValue(platform::get(piece, "eid")));
      if (platform::intValue(platform::get(row, "limit")) > level) return;
      found = tray;
      *part = platform::intValue(platform::get(row, "part"));
    });
    return found;
  }
  // The open window of a type, null when none is.
  static gameui::WindowComponent* windowOpen(int type) {
    gameui::Window* windows = gameui::Window::existing();
    if (!windows || !windows->isHasWindowByType(type)) return nullptr;
    return dynamic_cast<gameui::WindowComponent*>(windows->getChildByTag(type));
  }
  static MessageNPCAlert* npcMessage() {
    gameui::AlertManager* alerts = gameui::AlertManager::shared();
    return alerts ? dynamic_cast<MessageNPCAlert*>(alerts->runningAlert()) : nullptr;
  }
};

TEST_F(ItemsRoadTest, TheHeroPanelFiltersTheShowcaseBagAndAPieceIsWornFromItsPopup) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  servers_.world().setShowcaseBag(true);
  const std::int32_t characterId = createAndEnter("藏宝少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);  // the world layer takes touches

  // The HUD's portrait opens the hero panel, its bag full of the showcase.
  GameUI* hud = GameUI::existing();
  ASSERT_NE(hud, nullptr);
  ASSERT_NE(hud->roleHead(), nullptr);
  VxNode* portrait = hud->roleHead()->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kPortraitItemTag);
  ASSERT_NE(portrait, nullptr);
  tap(centreOf(portrait));
  ASSERT_TRUE(pumpUntil([] { return openPanel() != nullptr; }));
  advance(1.0);
  PlayerPanel* panel = openPanel();
  ASSERT_NE(panel->bag(), nullptr);
  ASSERT_NE(panel->sizer(), nullptr);
  saveScreen("items-1-hero-panel");
  // The bag holds no more than its VIP level's slots: the showcase's VIP 2
  // has 84 (60 + 12 a level), a few of them left free.
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->getTotalPackageAmount(), 84);
  EXPECT_GT(helper->getPackageAmount(), 60);
  EXPECT_LT(helper->getPackageAmount(), 84);
  ASSERT_NE(panel->capacityLabel(), nullptr);
  EXPECT_EQ(
      panel->capacityLabel()->string(),
      gameui::localizedFormat("player_capacity", {static_cast<long long>(helper->getPackageAmount()), 84LL}));
  // Batch-sale mode shows its ticks, and its return button leaves it.
  ASSERT_NE(panel->functionButton(PlayerPanel::kBatchSellTag), nullptr);
  tap(centreOf(panel->functionButton(PlayerPanel::kBatchSellTag)));
  advance(0.6);
  ASSERT_TRUE(panel->isMarkModel());
  saveScreen("items-1a-batch-sale");
  ASSERT_NE(panel->functionButton(PlayerPanel::kReturnTag), nullptr);
  tap(centreOf(panel->functionButton(PlayerPanel::kReturnTag)));
  advance(0.6);
  ASSERT_FALSE(panel->isMarkModel());

  // The filter: its button opens the list, whose second option shows the
  // equipment alone.
  tap(centreOf(panel->sizer()));
  VxNode* list = panel->sizer()->dropDown();
  ASSERT_NE(list, nullptr);
  advance(0.6);
  saveScreen("items-1b-filter-open");
  SizerMumber* equipmentOption = nullptr;
  for (std::uint32_t i = 0; list->children() && i < list->children()->count(); ++i) {
    auto* option = dynamic_cast<SizerMumber*>(list->children()->objectAtIndex(i));
    if (option && option->type() == 2) equipmentOption = option;
  }
  ASSERT_NE(equipmentOption, nullptr);
  advance(0.6);
  tap(centreOf(equipmentOption));
  advance(0.6);
  EXPECT_EQ(panel->bag()->showType(), 1);
  std::int32_t part = 0;
  ItemTray* tray = wearableTray(panel->bag(), &part);
  ASSERT_NE(tray, nullptr) << "a piece the new character may wear on the first page";
  const std::int32_t pieceId = tray->number();
  saveScreen("items-2-equipment-filter");

  // A tap on the piece: its pop-up, whose equip button puts it on the hero
  // shown; the server keeps it worn and the piece it replaced free.
  const std::int64_t heroId = storedRecord(characterId).at("roles").as_array()[0].at("id").as_int64();
  const std::int64_t replaced = heroWorn(storedRecord(characterId), heroId, part);
  ASSERT_GT(replaced, 0) << "the showcase dresses the hero";
  tap(centreOf(tray));
  auto* popup = dynamic_cast<ItemDescribetion*>(panel->getChildByTag(PlayerPanel::kDescribetionTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->did(), pieceId);
  advance(0.6);
  saveScreen("items-3-popup");
  VxNode* equip = popup->getChildByTag(ItemDescribetion::kLeftTag);
  ASSERT_NE(equip, nullptr);
  tap(centreOf(equip));
  ASSERT_TRUE(pumpUntil([&] { return heroWorn(storedRecord(characterId), heroId, part) == pieceId && !linkBusy(); }));
  advance(0.6);
  EXPECT_TRUE(pieceIsFree(storedRecord(characterId), replaced));
  EquipmentTray* slot = panel->equipmentTray(part);
  ASSERT_NE(slot, nullptr);
  saveScreen("items-4-worn");

  VxSimpleButton* close = panel->closeButton();
  ASSERT_NE(close, nullptr);
  advance(0.6);
  tap(centreOf(close));
  ASSERT_TRUE(pumpUntil([] { return openPanel() == nullptr; }));
}

// The item NPCs in town: a tap walks to each, his line shows, and its OK
// opens his window (the jeweller the jewel window, the jewel merchant the
// jewel shop, whose offer the stand-in then keeps, the forger
// strengthening, where a worn piece is strengthened); the window's close
// button closes it.
TEST_F(ItemsRoadTest, TheForgerJewellerAndJewelMerchantOpenTheirWindows) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  servers_.world().setShowcaseBag(true);
  const std::int32_t characterId = createAndEnter("访客少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);  // the world layer takes touches
  struct Stop {
    std::int32_t npcId;
    const char* func;
    int windowType;
    const char* picture;
  };
  for (const Stop& stop : {Stop{108, "2:35", 35, "items-5-jeweller-jewels"},
                           Stop{109, "2:39", 39, "items-6-merchant-jewel-shop"},
                           Stop{107, "2:11", 11, "items-7-forger-strengthening"}}) {
    SCOPED_TRACE(stop.npcId);
    GameNPC* npc = NPCManager::shared()->getNPCById(stop.npcId);
    ASSERT_NE(npc, nullptr);
    EXPECT_EQ(npc->funcString(), stop.func);
    VxNode* content = GameLayer::shared()->content();
    tap(CGPoint{npc->position().x + content->position().x, npc->position().y + content->position().y + 40});
    ASSERT_TRUE(pumpUntil([] { return npcMessage() != nullptr && npcMessage()->parent() != nullptr; }));
    EXPECT_EQ(npcMessage()->npcId(), stop.npcId);
    advance(0.6);
    VxNode* ok = npcMessage()->okButton();
    ASSERT_NE(ok, nullptr);
    tap(centreOf(ok));
    const int type = stop.windowType;
    ASSERT_TRUE(pumpUntil([type] { return windowOpen(type) != nullptr; }));
    // Its requests answered and its pictures in.
    ASSERT_TRUE(pumpUntil([] { return !linkBusy(); }));
    advance(1.5);
    saveScreen(stop.picture);
    if (type == 39) {
      // The shop asked the stand-in for the character's offer: the free cells.
      boost::json::object record;
      ASSERT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) { record = r; }));
      EXPECT_EQ(record.at("gemShop").at("sids").as_array().size(), 5u);
    }
    if (type == 11) break;  // strengthened below
    gameui::WindowComponent* window = windowOpen(type);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->closeButton(), nullptr);
    tap(centreOf(window->closeButton()));
    ASSERT_TRUE(pumpUntil([type] { return windowOpen(type) == nullptr; }));
    advance(1.5);
  }

  // Strengthening opens on the tutorial for a new character, whose tip
  // takes every touch but its target's: the first slot's piece (the head,
  // at level 5) dragged onto the anvil, then the strengthen button. The
  // stand-in raises the piece to level 6 for its stones and silver.
  auto* anvil = dynamic_cast<HammerPanel*>(windowOpen(HammerPanel::kWindowType));
  ASSERT_NE(anvil, nullptr);
  EXPECT_TRUE(Intro::isIntroOpen());
  EquipmentIcon* head = anvil->iconAt(0);
  ASSERT_NE(head, nullptr);
  const std::int32_t pieceId = head->ueid();
  EXPECT_EQ(head->level(), 5);
  auto storedLevel = [&] {
    boost::json::object record;
    EXPECT_TRUE(servers_.world().editRecord(characterId, [&](boost::json::object& r) { record = r; }));
    for (const auto& piece : record.at("ilist").at("equip").as_array()) {
      if (piece.at("id") == pieceId) return piece.at("level").to_number<std::int64_t>();
    }
    return std::int64_t{-1};
  };
  send(platform::TouchPhase::Began, anvil->convertToWorldSpace(HammerPanel::slotPoint(0)));
  send(platform::TouchPhase::Moved, anvil->convertToWorldSpace(HammerPanel::anvilPoint()));
  send(platform::TouchPhase::Ended, anvil->convertToWorldSpace(HammerPanel::anvilPoint()));
  advance(1.0);
  ASSERT_TRUE(anvil->strengthenItem()->visible());
  saveScreen("items-8-piece-on-the-anvil");
  tap(centreOf(anvil->strengthenItem()));
  ASSERT_TRUE(pumpUntil([&] { return storedLevel() == 6 && !linkBusy(); }));
  ASSERT_TRUE(pumpUntil([&] { return !anvil->isSende() && !anvil->isDisplayEffect(); }));
  advance(1.0);
  saveScreen("items-9-strengthened");
}

// The item windows on the two retina phones (480 x 320 and 568 x 320
// points), for a person to look at: the hero panel's bag in batch-sale mode
// and with its filter open, the jewel window and the jewel shop. The
// pictures are items-phone-*.png and items-tallphone-*.png.
class ItemsPhoneRoadTest : public ItemsRoadTest, public ::testing::WithParamInterface<bool> {
 protected:
  ItemsPhoneRoadTest() {
    device_ = platform::DeviceProfile::Idiom::Phone;
    tallPhone_ = GetParam();
  }
  std::string prefix() const { return tallPhone_ ? "items-tallphone-" : "items-phone-"; }
  // The picture once every icon on the screen shows its picture.
  void saveSettled(const std::string& name) {
    EXPECT_TRUE(pumpUntilDownloaded()) << name << " still shows a downloading ring";
    saveScreen(prefix() + name);
  }
  // Opens a window of a type as the NPCs' paths do, once the host takes it.
  void openWindow(int type) {
    ASSERT_TRUE(pumpUntil([] { return gameui::Window::checkCanShowWindow(); }));
    advance(0.2);  // past the host's guard between two openings
    ASSERT_EQ(gameui::Window::shared()->showWindow(type), 1);
    ASSERT_TRUE(pumpUntil([type] { return windowOpen(type) != nullptr; }));
    ASSERT_TRUE(pumpUntil([] { return !linkBusy(); }));
    advance(1.5);
  }
};

TEST_P(ItemsPhoneRoadTest, TheBagTheJewelWindowAndTheJewelShopFitThePhone) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  servers_.world().setShowcaseBag(true);
  ASSERT_GT(createAndEnter("掌上少侠"), 0);
  advance(1.5);

  GameUI* hud = GameUI::existing();
  ASSERT_NE(hud, nullptr);
  VxNode* portrait = hud->roleHead()->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kPortraitItemTag);
  ASSERT_NE(portrait, nullptr);
  tap(centreOf(portrait));
  ASSERT_TRUE(pumpUntil([] { return openPanel() != nullptr; }));
  advance(1.0);
  PlayerPanel* panel = openPanel();
  saveSettled("1-hero-panel");

  // Batch-sale mode: the ticks beside the pieces' level digits.
  ASSERT_NE(panel->functionButton(PlayerPanel::kBatchSellTag), nullptr);
  tap(centreOf(panel->functionButton(PlayerPanel::kBatchSellTag)));
  advance(0.6);
  ASSERT_TRUE(panel->isMarkModel());
  saveSettled("2-batch-sale");
  ASSERT_NE(panel->functionButton(PlayerPanel::kReturnTag), nullptr);
  tap(centreOf(panel->functionButton(PlayerPanel::kReturnTag)));
  advance(0.6);

  // The filter's list over the bag.
  tap(centreOf(panel->sizer()));
  advance(0.6);
  ASSERT_NE(panel->sizer()->dropDown(), nullptr);
  saveSettled("3-filter-open");
  tap(centreOf(panel->sizer()));
  advance(0.6);
  tap(centreOf(panel->closeButton()));
  ASSERT_TRUE(pumpUntil([] { return openPanel() == nullptr; }));

  for (const auto& [type, picture] : {std::pair<int, const char*>{35, "4-jewels"}, {39, "5-jewel-shop"}}) {
    SCOPED_TRACE(type);
    ASSERT_NO_FATAL_FAILURE(openWindow(type));
    saveSettled(picture);
    gameui::WindowComponent* window = windowOpen(type);
    ASSERT_NE(window->closeButton(), nullptr);
    tap(centreOf(window->closeButton()));
    ASSERT_TRUE(pumpUntil([type] { return windowOpen(type) == nullptr; }));
    advance(1.0);
  }
}

INSTANTIATE_TEST_SUITE_P(OnBothPhones, ItemsPhoneRoadTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& tall) {
                           return tall.param ? "Tall" : "Short";
                         });

}  // namespace
