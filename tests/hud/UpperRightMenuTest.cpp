// The HUD's upper-right menu: which buttons show on which kind of map and on
// a chapter, where each one stands on both devices with the HUD slid in and
// out, the daily button that needs its function and grows in only beside a
// shown activity button, the map and back items with the map name, the back
// item's rules, the buttons' windows and the mail badge.

#include "hud/UpperRightMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "hud/GameUI.h"
#include "platform/image/PngCodec.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/support/WorldBox.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ScreenCover.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/AnimationRole.h"
#include "world/Game.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"
#include "world/WorldMap.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;
using platform::Dict;

constexpr int kMapId = 101;
constexpr const char* kMapName = "青石镇";

class UpperRightMenuTest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    vxtest::OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(GameDB::shared()->writeDB(
        Dict{{std::to_string(kMapId), Dict{{"id", kMapId}, {"name", kMapName}, {"type", 1}}}}, "map"));
    hooks_->playClick = [this] { ++clicks_; };
    hooks_->isArenaOpen = [this] { return arenaOpen_; };
    for (const int type : {5, 17, 19, 27, 38}) {
      gameui::Window::setPanelMaker(type, [this, type]() -> Ref<VxNode> {
        windows_.push_back(type);
        return VxLayer::node();
      });
    }
  }
  void TearDown() override {
    GameUI::stopAll();
    WorldMap::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::Window::stopAll();
    // A map change the test started shows the loading screen; it goes with the test.
    GameLoading::urgentHide();
    Game::stopAll();
    MapManager::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  // The HUD on the running scene of the device, on the named map of the
  // type, for a player with or without the daily function.
  UpperRightMenu* startHud(Idiom idiom, int mapType, bool dailyOpen = true, bool tall = false) {
    start(idiom, tall);
    datatest::PlayerRecordBuilder record(7);
    record.player("level", 30).player("chapter", 5).player("funcs", dailyOpen ? (1 << 11) : 0);
    record.player("wMap", worldMap_.c_str());
    GameConfigure::shared().initPlayerData(record.build());
    GameConfigure::StaticRows rows = GameConfigure::defaultStaticRows();
    rows.chapter = [this](std::int64_t id) -> platform::Value {
      if (!onChapter_) return nullptr;
      return Dict{{"id", id}, {"start", true}};
    };
    GameConfigure::shared().setStaticRows(rows);
    MapManager::shared()->setMapId(kMapId);
    MapManager::shared()->setMapType(mapType);
    GameUI* hud = GameUI::shared();
    scene_->addChild(Ref<VxNode>(hud), 10);
    hud->displayUI();
    return hud->upperRightMenu();
  }

  // Shown: made and visible.
  static bool shown(const VxNode* node) { return node && node->visible(); }

  static void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
  }

  static void pressItem(UpperRightMenu* menu, int tag) { menu->menuCallbackBack(menu->item(tag)); }

  vxtest::ScopedHome home_;
  gameworld::ScopedWorldHooks world_;
  // The player's world map: chapter 1 is the named map.
  std::string worldMap_ = "1:101|2:102";
  bool onChapter_ = false;
  bool arenaOpen_ = false;
  int clicks_ = 0;
  std::vector<int> windows_;
};

TEST_F(UpperRightMenuTest, ButtonsFollowTheMapTypeAndOnAChapterOnlyTheMapItemShows) {
  // S shown, H hidden; `map` the map item present, `back` the back item shown.
  struct Case {
    int mapType;
    char task, daily, act, reward;
    bool map, back;
  };
  const Case cases[] = {
      {1, 'S', 'S', 'S', 'S', true, false},
      {2, 'H', 'H', 'H', 'H', false, true},
      {3, 'S', 'H', 'H', 'H', false, false},
      {4, 'H', 'H', 'H', 'H', false, false},
      {7, 'H', 'H', 'H', 'H', false, false},
      {9, 'H', 'H', 'H', 'H', false, false},
      {10, 'H', 'H', 'H', 'H', false, true},
      // Other types leave everything as it was (all shown beforehand).
      {0, 'S', 'S', 'S', 'S', true, true},
      {11, 'S', 'S', 'S', 'S', true, true},
  };
  UpperRightMenu* menu = startHud(Idiom::Pad, 1);
  for (const bool chapter : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "map type " << c.mapType << (chapter ? " on a chapter" : ""));
      onChapter_ = false;
      MapManager::shared()->setMapType(1);
      menu->updateStatus(1);
      menu->showBackBtn(true);
      onChapter_ = chapter;
      MapManager::shared()->setMapType(c.mapType);
      menu->updateStatus(99);
      auto expected = [&](char rule) { return !chapter && rule == 'S'; };
      EXPECT_EQ(shown(menu->button(UpperRightMenu::kTaskTag)), expected(c.task));
      EXPECT_EQ(shown(menu->button(UpperRightMenu::kDailyTag)), expected(c.daily));
      EXPECT_EQ(shown(menu->button(UpperRightMenu::kActTag)), expected(c.act));
      EXPECT_EQ(shown(menu->button(UpperRightMenu::kRewardTag)), expected(c.reward));
      EXPECT_EQ(menu->item(UpperRightMenu::kMapTag) != nullptr, chapter || c.map);
      EXPECT_EQ(shown(menu->item(UpperRightMenu::kBackTag)), !chapter && c.back);
      EXPECT_EQ(menu->getChildByTag(UpperRightMenu::kCashTag), nullptr) << "no cash-cow button is made";
    }
  }
}

TEST_F(UpperRightMenuTest, EachButtonStandsWhereTheDeviceTheHudAndTheDailyFunctionSay) {
  // The pad is 1024 x 768 points with a 180 x 80 map plate; the phone 480 x
  // 320 with a 90 x 40 one (its picture's pixels halved).
  struct Case {
    int tag;
    bool daily;
    CGPoint padShown, padHidden, phoneShown, phoneHidden;
  };
  const Case cases[] = {
      {17, true, {964, 518}, {1084, 518}, {450, 195}, {510, 195}},
      {19, true, {804, 718}, {804, 828}, {352, 291}, {352, 346}},
      {20, true, {714, 718}, {714, 828}, {303, 291}, {303, 346}},
      {20, false, {804, 718}, {804, 828}, {348, 291}, {348, 346}},
      {21, true, {624, 718}, {624, 828}, {254, 291}, {254, 346}},
      {21, false, {714, 718}, {714, 828}, {299, 291}, {299, 346}},
      {22, true, {714, 718}, {714, 828}, {299, 291}, {299, 346}},
      // The items move with the other-UI state only.
      {16, true, {934, 728}, {934, 728}, {435, 300}, {435, 300}},
      {23, false, {934, 728}, {934, 728}, {435, 300}, {435, 300}},
      {18, true, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
  };
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    for (const bool daily : {true, false}) {
      UpperRightMenu* menu = startHud(idiom, 1, daily);
      GameUI* hud = GameUI::shared();
      expectPoint(CGPoint{menu->mapNameRect().width, menu->mapNameRect().height},
                  pad ? CGPoint{180, 80} : CGPoint{90, 40});
      // A menu not yet on the scene already knows the corner's size.
      Ref<UpperRightMenu> loose = UpperRightMenu::create();
      EXPECT_FLOAT_EQ(loose->mapNameRect().width, menu->mapNameRect().width);
      for (const Case& c : cases) {
        if (c.daily != daily && c.tag != 16 && c.tag != 18) continue;
        SCOPED_TRACE(testing::Message()
                     << (pad ? "pad" : "phone") << ", tag " << c.tag << ", daily " << daily);
        hud->openUI();
        expectPoint(menu->getBtnPosition(c.tag), pad ? c.padShown : c.phoneShown);
        hud->closeUI();
        expectPoint(menu->getBtnPosition(c.tag), pad ? c.padHidden : c.phoneHidden);
        hud->openUI();
      }
      // The other-UI state lifts the items past the screen's top: by 60 / 30
      // points their compass stayed in sight under it.
      hud->closeOtherUI();
      expectPoint(menu->getBtnPosition(16), pad ? CGPoint{934, 815} : CGPoint{435, 347.86f});
      hud->openOtherUI();
      GameUI::stopAll();
    }
  }
}

TEST_F(UpperRightMenuTest, ButtonsAndItemsSlideToTheirPlacesKeepingThePhoneOffsetOfTheItems) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    UpperRightMenu* menu = startHud(idiom, 1);
    GameUI* hud = GameUI::shared();
    menu->showBackBtn(true);
    VxMenuItemSprite* map = menu->item(UpperRightMenu::kMapTag);
    VxMenuItemSprite* back = menu->item(UpperRightMenu::kBackTag);
    ASSERT_NE(map, nullptr);
    ASSERT_NE(back, nullptr);
    // The phone scales the items by 1.13 and the buttons by 1.15; the items
    // stand 6.5 points left of and 2 below their slot (the back item on both
    // devices).
    EXPECT_FLOAT_EQ(map->scale(), pad ? 1.0f : 1.13f);
    EXPECT_FLOAT_EQ(menu->button(UpperRightMenu::kTaskTag)->scale(), pad ? 1.0f : 1.15f);
    const CGPoint mapSlot = menu->getBtnPosition(UpperRightMenu::kMapTag);
    expectPoint(map->position(), pad ? mapSlot : CGPoint{mapSlot.x - 6.5f, mapSlot.y - 2});
    expectPoint(back->position(), CGPoint{mapSlot.x - 6.5f, mapSlot.y - 2});

    hud->closeUI();
    hud->closeOtherUI();
    advance(0.5);
    for (const int tag : {17, 19, 20, 21}) {
      SCOPED_TRACE(tag);
      const CGPoint at = menu->button(tag)->position();
      expectPoint(at, menu->getBtnPosition(tag));
      EXPECT_TRUE(at.x > (pad ? 1024 : 480) || at.y > (pad ? 768 : 320)) << "off the screen";
    }
    const float lift = pad ? 87 : 47.86f;
    expectPoint(map->position(),
                pad ? CGPoint{mapSlot.x, mapSlot.y + lift} : CGPoint{mapSlot.x - 6.5f, mapSlot.y - 2 + lift});
    // Wholly past the screen's top: no part of the corner shows.
    EXPECT_GE(vxtest::worldBox(map).origin.y, pad ? 768.0f : 320.0f);
    EXPECT_GE(vxtest::worldBox(back).origin.y, pad ? 768.0f : 320.0f);
    hud->openUI();
    hud->openOtherUI();
    advance(0.5);
    expectPoint(menu->button(UpperRightMenu::kTaskTag)->position(),
                menu->getBtnPosition(UpperRightMenu::kTaskTag));
    expectPoint(map->position(), pad ? mapSlot : CGPoint{mapSlot.x - 6.5f, mapSlot.y - 2});
    GameUI::stopAll();
  }
}

TEST_F(UpperRightMenuTest, TheItemsCarryTheMapNameAndBackNoOnlyHidesWhileMapNoRemoves) {
  UpperRightMenu* menu = startHud(Idiom::Pad, 2);
  VxMenuItemSprite* back = menu->item(UpperRightMenu::kBackTag);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->zOrder(), UpperRightMenu::kBackItemZ);
  EXPECT_EQ(back->parent(), menu->itemMenu());
  // Both looks carry the name: the normal one inside its box, the pressed
  // one on the grown picture.
  ASSERT_NE(back->normalImage(), nullptr);
  ASSERT_NE(back->normalImage()->children(), nullptr);
  VxNode* picture = dynamic_cast<VxNode*>(back->normalImage()->children()->objectAtIndex(0));
  ASSERT_NE(picture, nullptr);
  for (VxNode* look : {picture, back->selectedImage()}) {
    auto* label = dynamic_cast<VxLabelFX*>(look->getChildByTag(UpperRightMenu::kNameLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->string(), kMapName);
    EXPECT_FLOAT_EQ(label->fontSize(), 21);
    expectPoint(label->position(),
                CGPoint{look->contentSize().width / 2 - 5, look->contentSize().height / 2 + 5});
  }
  EXPECT_FLOAT_EQ(back->selectedImage()->scale(), 1.1f);
  EXPECT_FLOAT_EQ(back->contentSize().width, picture->contentSize().width * 1.1f);

  menu->showBackBtn(false);
  EXPECT_EQ(menu->item(UpperRightMenu::kBackTag), back) << "kept, hidden";
  EXPECT_FALSE(back->visible());
  menu->showBackBtn(true);
  ASSERT_NE(menu->item(UpperRightMenu::kBackTag), nullptr);
  EXPECT_TRUE(menu->item(UpperRightMenu::kBackTag)->visible());

  menu->showShowMapBtn(true);
  VxMenuItemSprite* map = menu->item(UpperRightMenu::kMapTag);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->zOrder(), UpperRightMenu::kMapItemZ);
  auto* mapLabel =
      dynamic_cast<VxLabelFX*>(map->selectedImage()->getChildByTag(UpperRightMenu::kNameLabelTag));
  ASSERT_NE(mapLabel, nullptr);
  EXPECT_FLOAT_EQ(mapLabel->fontSize(), 18);
  // GameUI's map name forwarding: a map row with a name rebuilds the item.
  GameUI::shared()->updateMapName();
  EXPECT_NE(menu->item(UpperRightMenu::kMapTag), nullptr);
  menu->showMapName(false);
  EXPECT_EQ(menu->item(UpperRightMenu::kMapTag), nullptr) << "taken away";
}

TEST_F(UpperRightMenuTest, TheDailyButtonNeedsItsFunctionAndGrowsInOnlyBesideAShownActivityButton) {
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    // Without function 11 no daily button is made, even when asked for;
    // with the activity button missing (never made on map type 3) or hidden
    // (map type 3 again), unlockDaily does nothing.
    UpperRightMenu* menu = startHud(idiom, 3, false);
    menu->showDailyBtn(true);
    ASSERT_EQ(menu->button(UpperRightMenu::kActTag), nullptr);
    menu->unlockDaily();
    EXPECT_EQ(menu->button(UpperRightMenu::kDailyTag), nullptr);
    for (const int mapType : {1, 3}) {
      MapManager::shared()->setMapType(mapType);
      menu->updateStatus(mapType);
    }
    ASSERT_NE(menu->button(UpperRightMenu::kActTag), nullptr);
    menu->unlockDaily();
    EXPECT_EQ(menu->button(UpperRightMenu::kDailyTag), nullptr);
    MapManager::shared()->setMapType(1);
    menu->updateStatus(1);
    EXPECT_EQ(menu->button(UpperRightMenu::kDailyTag), nullptr);

    // The function opens, and its unlock brings the daily button.
    GameConfigure::shared().updatePlayerInfo(platform::parseJson(R"({"id":7,"funcs":2048})").value());
    ASSERT_TRUE(GameConfigure::shared().checkPlayerFunction(UpperRightMenu::kDailyFunction));

    // Beside a shown activity button: the daily button grows in at its slot
    // and the two buttons to its left make room.
    const CGPoint act = menu->button(UpperRightMenu::kActTag)->position();
    const CGPoint reward = menu->button(UpperRightMenu::kRewardTag)->position();
    menu->unlockDaily();
    VxSimpleButton* daily = menu->button(UpperRightMenu::kDailyTag);
    ASSERT_NE(daily, nullptr);
    EXPECT_FLOAT_EQ(daily->scale(), 0);
    EXPECT_EQ(daily->zOrder(), UpperRightMenu::kButtonZ);
    expectPoint(daily->position(), menu->getBtnPosition(UpperRightMenu::kDailyTag));
    advance(0.5);
    const float full = pad ? 1.0f : 1.15f;
    const float room = pad ? 90 : 45;
    EXPECT_FLOAT_EQ(daily->scale(), full);
    expectPoint(menu->button(UpperRightMenu::kActTag)->position(), CGPoint{act.x - room, act.y});
    expectPoint(menu->button(UpperRightMenu::kRewardTag)->position(), CGPoint{reward.x - room, reward.y});

    // Again: a new daily button, the others already clear of it.
    menu->unlockDaily();
    ASSERT_NE(menu->button(UpperRightMenu::kDailyTag), nullptr);
    // A slide cuts the growth short: the button ends at full size.
    GameUI::shared()->closeUI();
    advance(0.5);
    EXPECT_FLOAT_EQ(menu->button(UpperRightMenu::kDailyTag)->scale(), full);
    expectPoint(menu->button(UpperRightMenu::kActTag)->position(),
                CGPoint{act.x - room, act.y + (pad ? 110 : 55)});
    GameUI::stopAll();
  }
}

// A dialog standing over the HUD on the 568-point phone, grown to its width
// there (380 x 300 and the offer alert's 390 x 300), with the HUD shade its
// frame carries: each of the menu's buttons still shown, the daily one among
// them (which stood nine tenths under its edge), lies wholly under it or
// wholly clear of it.
TEST_F(UpperRightMenuTest, ADialogOverTheHudOnTheTallPhoneLeavesNoneOfTheMenusButtonsCut) {
  constexpr float kSliver = 0.5f;
  for (const bool daily : {true, false}) {
    SCOPED_TRACE(daily ? "with the daily function" : "without it");
    UpperRightMenu* menu = startHud(Idiom::Phone, 1, daily, true);
    GameUI* hud = GameUI::shared();
    hooks_->shadeHud = [hud] { hud->shadeParts(); };
    menu->updateStatus(1);
    advance(0.5);
    ASSERT_EQ(menu->button(UpperRightMenu::kDailyTag) != nullptr, daily);
    for (const CGSize size : {CGSize{380, 300}, CGSize{390, 300}}) {
      SCOPED_TRACE(size.width);
      const gameui::DialogPlace place = gameui::dialogPlace(size);
      const CGSize shown{size.width * place.scale, size.height * place.scale};
      const CGRect dialog{{place.centre.x - shown.width / 2, place.centre.y - shown.height / 2}, shown};
      Ref<VxNode> frame = VxNode::node();
      frame->setContentSize(dialog.size);
      frame->setPosition(dialog.origin);
      frame->addChild(gameui::HudShade::node());
      scene_->addChild(frame, 20);
      scene_->visit();
      for (int tag = UpperRightMenu::kTaskTag; tag <= UpperRightMenu::kCashTag; ++tag) {
        VxSimpleButton* button = menu->button(tag);
        if (!button || !button->visible() || !menu->visible() || !hud->visible()) continue;
        const CGRect box = vxtest::worldBox(button);
        const bool under = box.origin.x >= dialog.origin.x - kSliver &&
                           box.origin.x + box.size.width <= dialog.origin.x + dialog.size.width + kSliver &&
                           box.origin.y >= dialog.origin.y - kSliver &&
                           box.origin.y + box.size.height <= dialog.origin.y + dialog.size.height + kSliver;
        EXPECT_TRUE(under || !vxtest::overlap(box, dialog))
            << "button " << tag << " from x " << box.origin.x << " to " << box.origin.x + box.size.width
            << ", the dialog from x " << dialog.origin.x << " to " << dialog.origin.x + dialog.size.width;
      }
      frame->removeFromParentAndCleanup(true);
      scene_->visit();
    }
    GameUI::stopAll();
  }
}

TEST_F(UpperRightMenuTest, BackReturnsAtOnceOnTypeTenAndOnTypeTwoOnlyAfterQuestThirteen) {
  struct Case {
    const char* what;
    int mapType;
    bool questDone, mining, fighting, arena, menuHidden;
    bool returns;
  };
  const Case cases[] = {
      {"type 10, quest 13 open", 10, false, false, false, false, false, true},
      {"type 2, quest 13 open", 2, false, false, false, false, false, false},
      {"type 2, quest 13 done", 2, true, false, false, false, false, true},
      {"mining", 2, true, true, false, false, false, false},
      {"fighting", 10, true, false, true, false, false, false},
      {"arena open", 10, true, false, false, true, false, false},
      {"menu hidden", 10, true, false, false, false, true, false},
  };
  bool questDone = false, mining = false, fighting = false;
  std::vector<int> askedQuests;
  int freed = 0;
  world_->isTaskUncompleted = [&](int taskId) {
    askedQuests.push_back(taskId);
    return !questDone;
  };
  world_->isMining = [&] { return mining; };
  world_->isFighting = [&] { return fighting; };
  world_->freeTaskStep = [&] { ++freed; };
  Game* game = Game::shared();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UpperRightMenu* menu = startHud(Idiom::Pad, c.mapType);
    questDone = c.questDone;
    mining = c.mining;
    fighting = c.fighting;
    arenaOpen_ = c.arena;
    menu->setVisible(!c.menuHidden);
    game->setIsCanBackToMap(true);
    game->setIsTurnning(false);
    freed = 0;
    const int clicks = clicks_;
    pressItem(menu, UpperRightMenu::kBackTag);
    EXPECT_EQ(clicks_, clicks + 1) << "the click plays whatever follows";
    EXPECT_EQ(game->isTurnning(), c.returns);
    EXPECT_EQ(freed, c.returns && c.mapType == 2 ? 1 : 0) << "the quest step is freed first on type 2";
    arenaOpen_ = false;
    GameUI::stopAll();
  }
  EXPECT_EQ(askedQuests, (std::vector<int>{13, 13})) << "only type 2 asks, and only when it may go";
}

TEST_F(UpperRightMenuTest, BackOnAGuildMapLeavesThroughTheGuildMapLayerElseReturnsItself) {
  struct Case {
    const char* what;
    int mapType;
    bool hooked;
    int quits;
    bool returns;
  };
  const Case cases[] = {
      {"guild map", 7, true, 1, false},
      {"guild map, no guild layer linked", 7, false, 0, true},
      {"another map", 10, true, 0, true},
  };
  Game* game = Game::shared();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int quits = 0;
    world_->quitUnion = nullptr;
    if (c.hooked) world_->quitUnion = [&quits] { ++quits; };
    UpperRightMenu* menu = startHud(Idiom::Pad, c.mapType);
    // The guild map hides the menu and its back item; shown, as on a map
    // whose type shows them.
    menu->setVisible(true);
    menu->showBackBtn(true);
    game->setIsCanBackToMap(true);
    game->setIsTurnning(false);
    pressItem(menu, UpperRightMenu::kBackTag);
    EXPECT_EQ(quits, c.quits);
    EXPECT_EQ(game->isTurnning(), c.returns);
    GameUI::stopAll();
  }
}

TEST_F(UpperRightMenuTest, BackOnAnAbyssFloorLeavesThroughTheTowerElseReturnsItself) {
  struct Case {
    const char* what;
    int mapType;
    bool hooked;
    int quits;
    bool returns;
  };
  const Case cases[] = {
      {"abyss floor", 6, true, 1, false},
      {"abyss floor, no tower linked", 6, false, 0, true},
      {"a guild map does not leave the tower", 7, true, 0, true},
      {"another map", 10, true, 0, true},
  };
  Game* game = Game::shared();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int quits = 0;
    world_->quitUnion = nullptr;
    world_->quitAbyss = nullptr;
    if (c.hooked) world_->quitAbyss = [&quits] { ++quits; };
    UpperRightMenu* menu = startHud(Idiom::Pad, c.mapType);
    // An abyss floor hides the menu and its back item; shown, as on a map
    // whose type shows them.
    menu->setVisible(true);
    menu->showBackBtn(true);
    game->setIsCanBackToMap(true);
    game->setIsTurnning(false);
    pressItem(menu, UpperRightMenu::kBackTag);
    EXPECT_EQ(quits, c.quits);
    EXPECT_EQ(game->isTurnning(), c.returns);
    GameUI::stopAll();
  }
}

TEST_F(UpperRightMenuTest, TheMapItemOpensTheWorldMapOnlyForAMapOfThePlayersWorldMapAndOffAChapter) {
  struct Case {
    const char* worldMap;
    bool chapter, arena;
    bool opens;
  };
  const Case cases[] = {
      {"1:101|2:102", false, false, true},
      {"2:102|3:103", false, false, false},  // the current map is not on it
      {"", false, false, false},
      {"1:101|2:102", true, false, false},
      {"1:101|2:102", false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "world map \"" << c.worldMap << "\""
                                    << (c.chapter ? " on a chapter" : "")
                                    << (c.arena ? " with the arena open" : ""));
    worldMap_ = c.worldMap;
    onChapter_ = false;
    UpperRightMenu* menu = startHud(Idiom::Pad, 1);
    onChapter_ = c.chapter;
    arenaOpen_ = c.arena;
    ASSERT_NE(menu->item(UpperRightMenu::kMapTag), nullptr);
    pressItem(menu, UpperRightMenu::kMapTag);
    EXPECT_EQ(WorldMap::isShow(), c.opens);
    arenaOpen_ = false;
    WorldMap::stopAll();
    GameUI::stopAll();
  }
}

TEST_F(UpperRightMenuTest, ButtonsOpenTheirWindowsOnlyWhileShownAndNothingElseIsOpen) {
  UpperRightMenu* menu = startHud(Idiom::Pad, 1);
  advance(0.25);
  struct Case {
    int tag;
    int window;
  };
  const Case cases[] = {{17, 5}, {19, 19}, {20, 27}, {21, 17}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    windows_.clear();
    tap(menu->button(c.tag)->position());
    EXPECT_EQ(windows_, (std::vector<int>{c.window}));
    // With that window open no other opens.
    advance(0.25);
    menu->doShowTask(nullptr);
    menu->menuCallbackBack(menu->button(UpperRightMenu::kRewardTag));
    EXPECT_EQ(windows_.size(), 1u);
    gameui::Window::shared()->removeAllWindows();
    advance(0.25);
  }
  // The same windows through the items' action.
  windows_.clear();
  for (const Case& c : cases) {
    menu->menuCallbackBack(menu->button(c.tag));
    gameui::Window::shared()->removeAllWindows();
    advance(0.25);
  }
  EXPECT_EQ(windows_, (std::vector<int>{5, 19, 17})) << "the activity button opens nothing there";

  // The arena open, or the menu (for the activity button: HUD part 3)
  // hidden: nothing opens, but the click plays.
  windows_.clear();
  const int clicks = clicks_;
  arenaOpen_ = true;
  menu->doShowReward(nullptr);
  arenaOpen_ = false;
  GameUI::shared()->partialRenewal(GameUI::kPartUpperRight, false);
  menu->doShowTask(nullptr);
  menu->doShowDaily(nullptr);
  menu->doShowAct(nullptr);
  menu->doShowReward(nullptr);
  EXPECT_TRUE(windows_.empty());
  EXPECT_EQ(clicks_, clicks + 5);

  // The cash cow's window opens only while the cash cow is open, silently.
  GameUI::shared()->partialRenewal(GameUI::kPartUpperRight, true);
  bool cashCow = false;
  world_->isCashCowOpen = [&] { return cashCow; };
  menu->doShowCash(nullptr);
  cashCow = true;
  menu->doShowCash(nullptr);
  EXPECT_EQ(windows_, (std::vector<int>{38}));
  EXPECT_EQ(clicks_, clicks + 5);
}

TEST_F(UpperRightMenuTest, TheRewardBadgeCountsMailOfTypeTwoAndHintsGoOnlyOnPresentButtons) {
  int mail = 3;
  std::vector<int> askedTypes;
  world_->mailCountByType = [&](int type) {
    askedTypes.push_back(type);
    return mail;
  };
  UpperRightMenu* menu = startHud(Idiom::Phone, 1, false);
  VxSimpleButton* reward = menu->button(UpperRightMenu::kRewardTag);
  ASSERT_NE(reward, nullptr);
  EXPECT_NE(reward->getChildByTag(VxSimpleButton::kCountTag), nullptr) << "shown with the button";
  ASSERT_FALSE(askedTypes.empty());
  EXPECT_EQ(askedTypes.back(), 2);
  mail = 0;
  GameUI::shared()->updateMailCount();
  EXPECT_EQ(reward->getChildByTag(VxSimpleButton::kCountTag), nullptr);

  // Hints: on the quest button; no daily button, no hint.
  menu->unlockTask();
  menu->unlockDailyFunction();
  EXPECT_NE(menu->button(UpperRightMenu::kTaskTag)->getChildByTag(VxSimpleButton::kSuggestTag), nullptr);
  EXPECT_EQ(menu->button(UpperRightMenu::kDailyTag), nullptr);

  // The quest tracker's point stays zero, and the current quest runs from
  // tag 18's action.
  expectPoint(GameUI::shared()->getTaskExecutePosition(), CGPoint{0, 0});
  int runs = 0;
  world_->executeTask = [&] { ++runs; };
  Ref<VxNode> runner = VxNode::node();
  runner->setTag(UpperRightMenu::kRunTaskTag);
  menu->menuCallbackBack(runner.get());
  EXPECT_EQ(runs, 1);
}

// Pictures of the HUD's upper-right corner on both devices, map name shown,
// for a person to look at.
TEST_F(UpperRightMenuTest, HeadlessScreenshotsOfTheCornerOnPadAndPhone) {
  const auto folder = vxtest::testOutputDir() / "hud";
  std::filesystem::create_directories(folder);
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    UpperRightMenu* menu = startHud(idiom, 1);
    menu->unlockTask();
    advance(0.1);
    clearScreen(0.2f, 0.3f, 0.2f, 1);
    scene_->visit();
    readScreen();
    // The right half of the top half of the screen (rows top first).
    const int w = viewWidth_ * scale_;
    const int h = viewHeight_ * scale_;
    const int cropW = w / 2;
    const int cropH = h / 2;
    std::vector<std::uint8_t> corner;
    corner.reserve(static_cast<std::size_t>(cropW) * cropH * 4);
    for (int row = 0; row < cropH; ++row) {
      const auto* start = pixels_.data() + (static_cast<std::size_t>(row) * w + (w - cropW)) * 4;
      corner.insert(corner.end(), start, start + static_cast<std::size_t>(cropW) * 4);
    }
    EXPECT_TRUE(platform::writePng(folder / (pad ? "upper-right-pad.png" : "upper-right-phone.png"),
                                   corner.data(), cropW, cropH, cropW * 4));
    // The map plate and the quest button are drawn where they stand.
    for (const int tag : {UpperRightMenu::kMapTag, UpperRightMenu::kTaskTag}) {
      const CGPoint at =
          tag == UpperRightMenu::kMapTag ? menu->item(tag)->position() : menu->button(tag)->position();
      const vxtest::Rgba pixel = atPoint(at.x, at.y);
      EXPECT_FALSE(pixel.r == 51 && pixel.g == 76 && pixel.b == 51) << tag;
    }
    GameUI::stopAll();
  }
}

}  // namespace
