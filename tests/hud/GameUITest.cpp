// The HUD root: which parts show on which kind of map, where each part
// stands with the HUD slid in and out on both devices, sliding that happens
// once however often it is asked for, the battle's take-down that keeps the
// special systems' icons on the chapter-challenge map, the skip-chapter
// button, and the player's level and currencies reaching the role head.

#include "hud/GameUI.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/GameResourceLoader.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxNode.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/VxMenuItemSprite.h"
#include "hud/ChatStrip.h"
#include "hud/GameUIRoleHead.h"
#include "hud/MainMenu.h"
#include "hud/UpperRightMenu.h"
#include "platform/image/PngCodec.h"
#include "tests/data/PlayerRecordFixture.h"
#include "tests/hud/HudChatStripStandIn.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/hud/RecordingMailColumn.h"
#include "tests/support/hud/SampleTown.h"
#include "tests/ui/OverlayFixture.h"
#include "ui/ScreenCover.h"
#include "ui/Window.h"
#include "ui/VxSimpleButton.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"

namespace {

using Idiom = platform::DeviceProfile::Idiom;

class GameUITest : public vxtest::OverlayFixture {
 protected:
  void SetUp() override {
    bundleResources_ = true;
    // The static store, which the sample town's rows go into, lies in the
    // test's own home.
    GameDB::stopAll();
    vxtest::OverlayFixture::SetUp();
    world_->checkCanSkipChapter = [this] { return canSkip_; };
    world_->skipChapter = [this] { ++skips_; };
    world_->checkMaxHasLuckTime = [this] { ++luckChecks_; };
    hudtest::HudChatStripStandIn::install(gameworld::worldHooks());
  }
  void TearDown() override {
    GameUI::stopAll();
    MapManager::stopAll();
    GameConfigure::stopAll();
    GameDB::stopAll();
    vxtest::OverlayFixture::TearDown();
  }

  // The HUD on the running scene of the device, on a map of the type, for a
  // player past the early chapters and on no chapter.
  // With sampleTown_, the player plays the sample world's first role in its
  // town (a map of its own type), as a player's HUD stands in play.
  GameUI* startHud(Idiom idiom, int mapType, bool tall = false) {
    start(idiom, tall);
    datatest::PlayerRecordBuilder record(7);
    record.player("level", 12).player("chapter", 5).player("coin1", 1).player("coin2", 2).player("coin3", 3);
    if (sampleTown_) record.player("rid", hudtest::kSampleRoleId).player("name", "云中君");
    GameConfigure::shared().initPlayerData(record.build());
    MapManager::shared()->setMapType(mapType);
    if (sampleTown_) {
      EXPECT_TRUE(hudtest::standOnSampleTown());
    }
    GameUI* hud = GameUI::shared();
    scene_->addChild(Ref<VxNode>(hud), 10);
    hud->displayUI();
    return hud;
  }

  static void expectPoint(CGPoint actual, CGPoint expected) {
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
  }

  vxtest::ScopedHome home_;
  gameworld::ScopedWorldHooks world_;
  bool canSkip_ = false;
  bool sampleTown_ = false;
  int skips_ = 0;
  int luckChecks_ = 0;
};

TEST_F(GameUITest, DisplayBuildsTheFivePartsTaggedAndPlaced) {
  world_->mailCountByType = [](int type) { return type == 2 ? 4 : 0; };
  world_->makeMailColumn = [] { return Ref<VxNode>(vxtest::RecordingMailColumn::node()); };
  GameUI* hud = startHud(Idiom::Pad, 1);
  ASSERT_NE(hud->mainMenu(), nullptr);
  ASSERT_NE(hud->upperRightMenu(), nullptr);
  ASSERT_NE(hud->chat(), nullptr);
  ASSERT_NE(hud->roleHead(), nullptr);
  ASSERT_NE(hud->mailList(), nullptr);
  EXPECT_EQ(hud->mainMenu()->tag(), 1000);
  EXPECT_EQ(hud->upperRightMenu()->tag(), 1001);
  EXPECT_NE(hud->getChildByTag(1002), nullptr);
  EXPECT_EQ(dynamic_cast<ChatStrip*>(hud->getChildByTag(1002)), hud->chat());
  EXPECT_EQ(hud->roleHead()->tag(), 1003);
  EXPECT_EQ(hud->mailList()->tag(), 1004);
  EXPECT_EQ(hud->mailList()->zOrder(), -10);
  EXPECT_FLOAT_EQ(hud->mailList()->contentSize().width, 720);
  EXPECT_FLOAT_EQ(hud->mailList()->contentSize().height, 60);
  ASSERT_NE(hud->mailColumn(), nullptr);
  EXPECT_EQ(static_cast<vxtest::RecordingMailColumn*>(hud->mailColumn())->layouts, 1)
      << "the column lays its buttons out once it is built";
  EXPECT_EQ(MailColumn::shared(), hud->mailColumn());
  // The menu heard of the map type (type 1 shows the map item) and read the
  // mail count onto the reward button.
  UpperRightMenu* upper = hud->upperRightMenu();
  EXPECT_NE(upper->item(UpperRightMenu::kMapTag), nullptr);
  ASSERT_NE(upper->button(UpperRightMenu::kRewardTag), nullptr);
  EXPECT_NE(upper->button(UpperRightMenu::kRewardTag)->getChildByTag(VxSimpleButton::kCountTag), nullptr);
  expectPoint(hud->roleHead()->position(), CGPoint{0, 768 - 120});
  expectPoint(hud->mailList()->position(), CGPoint{512, 160});
  // Off a chapter the function bar shows; past the early chapters the chat
  // strip stays closed.
  EXPECT_TRUE(hud->checkPartVisible(GameUI::kPartMainMenu));
  EXPECT_FALSE(hud->chat()->isChatOpen());
  EXPECT_EQ(hud->skipChapterButton(), nullptr);
  EXPECT_EQ(ChatStrip::current(), hud->chat());

  // An early chapter opens the strip.
  hud->removeUI();
  GameConfigure::shared().updatePlayerInfo(platform::parseJson(R"({"id":7,"level":12,"chapter":2})").value());
  hud->displayUI();
  EXPECT_TRUE(hud->chat()->isChatOpen());

  // Part numbers outside the known ones change and answer nothing.
  hud->partialRenewal(5, false);
  EXPECT_FALSE(hud->mailList()->visible());
  EXPECT_FALSE(hud->checkPartVisible(5)) << "the mail list is not a part checkPartVisible knows";
  hud->partialRenewal(0, false);
  hud->partialRenewal(6, false);
  EXPECT_FALSE(hud->checkPartVisible(0));
  EXPECT_TRUE(hud->checkPartVisible(GameUI::kPartChat));
}

TEST_F(GameUITest, WithoutAMailColumnHookABareLayerKeepsPart1004) {
  GameUI* hud = startHud(Idiom::Phone, 1);
  VxNode* part = hud->mailList();
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(hud->mailColumn(), nullptr);
  EXPECT_EQ(MailColumn::shared(), nullptr);
  EXPECT_EQ(part->zOrder(), -10);
  EXPECT_FLOAT_EQ(part->contentSize().width, 720);
  EXPECT_FLOAT_EQ(part->contentSize().height, 60);
  expectPoint(part->position(), CGPoint{280, 26});
  // The bar's folding and unfolding find no column and change nothing.
  hud->unfoldMainMenu();
  hud->closeMainMenu();
  EXPECT_EQ(part->children() ? part->children()->count() : 0u, 0u);
}

TEST_F(GameUITest, MapTypesDecideWhichPartsShowAndWhetherTheChapterRulesFollow) {
  // S shown, H hidden, U left as it was; the function bar's column counts the
  // chapter rule (off a chapter: shown) where it follows.
  struct Case {
    int mapType;
    char head, upper, menu;
    bool chapterRules;
  };
  const Case cases[] = {
      {1, 'S', 'S', 'S', true},   {2, 'S', 'S', 'S', true},  {3, 'S', 'S', 'U', false},
      {4, 'H', 'H', 'S', true},   {5, 'H', 'H', 'S', true},  {6, 'S', 'H', 'S', true},
      {7, 'S', 'H', 'S', true},   {8, 'H', 'H', 'H', false}, {9, 'H', 'H', 'H', false},
      {10, 'S', 'S', 'U', false}, {0, 'U', 'U', 'S', true},  {11, 'U', 'U', 'S', true},
  };
  canSkip_ = true;
  GameUI* hud = startHud(Idiom::Pad, 1);
  for (const Case& c : cases) {
    for (const bool before : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "map type " << c.mapType << ", parts " << (before ? "shown" : "hidden") << " before");
      MapManager::shared()->setMapType(99);
      hud->upperRightMenu()->updateStatus(99);
      // The role head remakes its top-up button when it hears of a type.
      hud->roleHead()->roleHeadUIMenu()->removeChildByTag(GameUIRoleHead::kChargeItemTag, true);
      for (int part : {GameUI::kPartRoleHead, GameUI::kPartUpperRight, GameUI::kPartMainMenu}) {
        hud->partialRenewal(part, before);
      }
      hud->openLowerLeftChat();
      // Every known type changes one of these on the menu.
      UpperRightMenu* upper = hud->upperRightMenu();
      upper->showTaskBtn(true);
      upper->showShowMapBtn(true);
      upper->showBackBtn(true);
      MapManager::shared()->setMapType(c.mapType);
      hud->updateStatus();
      auto expected = [&](char rule) { return rule == 'S' || (rule == 'U' && before); };
      EXPECT_EQ(hud->checkPartVisible(GameUI::kPartRoleHead), expected(c.head));
      EXPECT_EQ(hud->checkPartVisible(GameUI::kPartUpperRight), expected(c.upper));
      EXPECT_EQ(hud->checkPartVisible(GameUI::kPartMainMenu), expected(c.menu));
      // The parts hear of every known type, of no other.
      const bool known = c.mapType >= 1 && c.mapType <= 10;
      const bool untouched = upper->button(UpperRightMenu::kTaskTag)->visible() &&
                             upper->item(UpperRightMenu::kMapTag) &&
                             upper->item(UpperRightMenu::kBackTag)->visible();
      EXPECT_EQ(untouched, !known);
      EXPECT_EQ(hud->roleHead()->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kChargeItemTag) != nullptr, known);
      EXPECT_FALSE(hud->chat()->isChatOpen()) << "the strip closes whatever the type";
      VxSimpleButton* skip = hud->skipChapterButton();
      ASSERT_EQ(skip != nullptr, c.chapterRules);
      if (skip) {
        EXPECT_EQ(skip->priority(), GameUI::kSkipPriorityOnUpdate);
      }
    }
  }
}

TEST_F(GameUITest, OnTypesTwoAndThreeWithoutTheUpperRightMenuHeadAndMenuStayAsTheyWere) {
  GameUI* hud = startHud(Idiom::Phone, 1);
  for (int mapType : {2, 3}) {
    SCOPED_TRACE(mapType);
    hud->partialRenewal(GameUI::kPartRoleHead, false);
    hud->roleHead()->roleHeadUIMenu()->removeChildByTag(GameUIRoleHead::kChargeItemTag, true);
    hud->removeChildByTag(GameUI::kUpperRightMenuTag, true);
    ASSERT_EQ(hud->upperRightMenu(), nullptr);
    MapManager::shared()->setMapType(mapType);
    hud->updateStatus();
    EXPECT_FALSE(hud->checkPartVisible(GameUI::kPartRoleHead));
    EXPECT_NE(hud->roleHead()->roleHeadUIMenu()->getChildByTag(GameUIRoleHead::kChargeItemTag), nullptr)
        << "the role head heard of the type";
    // Forwarding to the missing menu does nothing.
    hud->updateMailCount();
    hud->unlockDaily();
    hud->openOtherUI();
    expectPoint(hud->getTaskExecutePosition(), CGPoint{0, 0});
  }
}

TEST_F(GameUITest, EachPartStandsWhereTheDeviceAndTheSlideSayOtherTagsAtTheOrigin) {
  struct Case {
    int tag;
    CGPoint padShown, padHidden, phoneShown, phoneHidden;
  };
  // The pad is 1024 x 768 points, the phone 480 x 320.
  const Case cases[] = {
      {1000, {0, 0}, {100, -100}, {0, 0}, {60, -60}},
      {1001, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {1002, {0, 0}, {-420, 0}, {0, 0}, {-210, 0}},
      {1003, {0, 648}, {-150, 818}, {0, 260}, {-75, 345}},
      // A phone's mail row stands low, right of the open chat lines.
      {1004, {512, 160}, {512, -60}, {280, 26}, {280, -30}},
      {754768, {512, 70}, {512, -100}, {240, 35}, {240, -50}},
      {887, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {0, {0, 0}, {0, 0}, {0, 0}, {0, 0}},
  };
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    GameUI* hud = startHud(idiom, 1);
    const bool pad = idiom == Idiom::Pad;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (pad ? "pad" : "phone") << ", tag " << c.tag);
      hud->openUI();
      expectPoint(hud->getPartPosition(c.tag), pad ? c.padShown : c.phoneShown);
      hud->closeUI();
      expectPoint(hud->getPartPosition(c.tag), pad ? c.padHidden : c.phoneHidden);
    }
    hud->openUI();
    GameUI::stopAll();
  }
}

TEST_F(GameUITest, APhonesMailRowRisesOverTheSkipChapterButtonWhileItShows) {
  struct Case {
    int width;
    float x;
  };
  // The phone is 480 x 320 points, the tall one 568 x 320.
  for (const Case& c : {Case{480, 280}, Case{568, 284}}) {
    SCOPED_TRACE(c.width);
    canSkip_ = true;
    GameUI* hud = startHud(Idiom::Phone, 1, c.width == 568);
    ASSERT_NE(hud->skipChapterButton(), nullptr);
    expectPoint(hud->mailList()->position(), CGPoint{c.x, 80});
    // The skip button's box and the row's (three buttons of 24 points at
    // 1.3, 39 apart, 4 points over the part's place) stay apart.
    const CGRect skip = hud->skipChapterButton()->boundingBox();
    EXPECT_GT(hud->mailList()->position().y + 4 - 1.3f * 12, skip.origin.y + skip.size.height);
    // The chapter can no longer be skipped: its button goes, the row goes
    // down.
    canSkip_ = false;
    hud->updateStatus();
    ASSERT_EQ(hud->skipChapterButton(), nullptr);
    expectPoint(hud->mailList()->position(), CGPoint{c.x, 26});
    GameUI::stopAll();
  }
}

TEST_F(GameUITest, SlidingOutAndInHappensOnceAndMovesEveryPartToItsPlace) {
  canSkip_ = true;
  GameUI* hud = startHud(Idiom::Phone, 1);
  ASSERT_NE(hud->skipChapterButton(), nullptr);
  // The strip open folds the bar; the bar unfolded again.
  hud->openLowerLeftChat();
  hud->unfoldMainMenu();
  ASSERT_TRUE(hud->mainMenu()->OpenMenu());

  VxSimpleButton* quest = hud->upperRightMenu()->button(UpperRightMenu::kTaskTag);
  ASSERT_NE(quest, nullptr);
  hud->openUI();
  EXPECT_EQ(quest->numberOfRunningActions(), 0u) << "already shown: nothing slides";
  EXPECT_EQ(hud->roleHead()->numberOfRunningActions(), 0u);

  hud->closeUI();
  EXPECT_FALSE(hud->isShowUI());
  EXPECT_EQ(quest->numberOfRunningActions(), 1u);
  EXPECT_FALSE(hud->mainMenu()->OpenMenu()) << "the unfolded bar folds first";
  EXPECT_FALSE(hud->chat()->isChatOpen());
  advance(0.125);
  hud->closeUI();
  // The bar waits 0.25 s before it moves; the others move at once.
  advance(0.125);
  expectPoint(hud->mainMenu()->position(), CGPoint{0, 0});
  // The menu's slide was not started again: it ends a step after its 0.25 s.
  step();
  expectPoint(quest->position(), hud->upperRightMenu()->getBtnPosition(UpperRightMenu::kTaskTag));
  EXPECT_EQ(quest->numberOfRunningActions(), 0u) << "already hidden: the slide under way went on";
  advance(0.5);
  for (int tag : {1000, 1002, 1003, 1004, 754768}) {
    SCOPED_TRACE(tag);
    expectPoint(hud->getChildByTag(tag)->position(), hud->getPartPosition(tag));
  }
  expectPoint(hud->mainMenu()->position(), CGPoint{60, -60});

  hud->openUI();
  hud->openUI();
  EXPECT_EQ(quest->numberOfRunningActions(), 1u);
  advance(0.5);
  expectPoint(quest->position(), CGPoint{450, 195});
  expectPoint(hud->roleHead()->position(), CGPoint{0, 260});
  expectPoint(hud->getChildByTag(GameUI::kChatTag)->position(), CGPoint{0, 0});
  expectPoint(hud->mainMenu()->position(), CGPoint{0, 0});

  // Rebuilt while hidden, the bar comes folded.
  hud->closeUI();
  hud->removeUI();
  hud->displayUI();
  EXPECT_FALSE(hud->mainMenu()->OpenMenu());
  expectPoint(hud->roleHead()->position(), CGPoint{-75, 345});
}

TEST_F(GameUITest, TakingTheHudDownKeepsOtherIconsOnlyOnTheChapterChallengeMap) {
  for (const int mapType : {5, 1, 6}) {
    SCOPED_TRACE(mapType);
    canSkip_ = true;
    GameUI* hud = startHud(Idiom::Pad, mapType);
    Ref<VxNode> tower = VxNode::node();
    hud->addChild(tower, -1, 887);
    Ref<VxNode> icon = VxNode::node();
    hud->addChild(icon, 0, 880);
    hud->removeUI();
    for (int tag = 1000; tag <= 1004; ++tag) EXPECT_EQ(hud->getChildByTag(tag), nullptr);
    EXPECT_EQ(hud->skipChapterButton(), nullptr);
    const bool kept = mapType == 5;
    EXPECT_EQ(hud->getChildByTag(887) == tower.get(), kept);
    EXPECT_EQ(hud->getChildByTag(880) == icon.get(), kept);
    // With no parts, forwarding does nothing and the answers are the defaults.
    EXPECT_TRUE(hud->isOpenMainMenu());
    expectPoint(hud->getTaskExecutePosition(), CGPoint{0, 0});
    hud->closeMainMenu();
    hud->addMenuItem(MainMenu::kSit);
    hud->updateMoneyWithYuanBao01(GameCoins{1, 2, 3});
    hud->updateMapName();
    hud->setVisible(false);
    hud->setVisible(true);
    EXPECT_FALSE(hud->checkPartVisible(GameUI::kPartRoleHead));
    // Built again, the fields name the new parts.
    hud->displayUI();
    ASSERT_NE(hud->roleHead(), nullptr);
    EXPECT_EQ(hud->roleHead()->parent(), hud);
    GameUI::stopAll();
  }
}

TEST_F(GameUITest, SpecialSystemIconsShowAndHideTogether) {
  GameUI* hud = startHud(Idiom::Pad, 1);
  std::vector<bool> timeBox;
  world_->visibleTimeBox = [&](bool shown) { timeBox.push_back(shown); };
  std::vector<Ref<VxNode>> icons;
  for (int tag : {879, 880, 884, 887, 887, 888}) {
    icons.push_back(VxNode::node());
    hud->addChild(icons.back(), 0, tag);
  }
  hud->closeSpecialSystem();
  const std::vector<bool> hidden{true, false, false, false, false, true};
  for (std::size_t i = 0; i < icons.size(); ++i) EXPECT_EQ(icons[i]->visible(), hidden[i]) << i;
  hud->openSpecialSystem();
  for (const Ref<VxNode>& icon : icons) EXPECT_TRUE(icon->visible());
  EXPECT_EQ(timeBox, (std::vector<bool>{false, true}));
}

TEST_F(GameUITest, TheSkipChapterButtonSkipsOnlyWhileTheHudShowsAndIgnoresRepeatsWithinASecond) {
  canSkip_ = true;
  GameUI* hud = startHud(Idiom::Phone, 1);
  VxSimpleButton* skip = hud->skipChapterButton();
  ASSERT_NE(skip, nullptr);
  EXPECT_EQ(skip->priority(), GameUI::kSkipPriorityOnDisplay);
  EXPECT_FLOAT_EQ(skip->delayTime(), 1.0f);
  EXPECT_FLOAT_EQ(skip->scale(), 1.3f) << "enlarged on the phone";
  EXPECT_EQ(skip->zOrder(), 10);
  expectPoint(skip->position(), CGPoint{240, 35});
  advance(0.1);

  tap({240, 35});
  EXPECT_EQ(skips_, 1);
  advance(0.5);
  tap({240, 35});
  EXPECT_EQ(skips_, 1) << "within a second of the last";
  advance(0.6);
  tap({240, 35});
  EXPECT_EQ(skips_, 2);

  // The HUD root hidden: the action does nothing.
  hud->setVisible(false);
  hud->skipChapter(skip);
  EXPECT_EQ(skips_, 2);
  hud->setVisible(true);
  hud->skipChapter(skip);
  EXPECT_EQ(skips_, 3);

  // No chapter to skip: updateStatus takes the button away.
  canSkip_ = false;
  hud->updateStatus();
  EXPECT_EQ(hud->skipChapterButton(), nullptr);
}

// Under a full-screen screen the parts and the pad's chat field hide; a part
// hidden before stays hidden after, and a screen on the root that holds its
// own cover stays shown.
TEST_F(GameUITest, ACoveredHudHidesItsPartsAndChatFieldAndRestoresThemAsTheyWere) {
  GameUI* hud = startHud(Idiom::Pad, 1);
  hud->openLowerLeftChat();
  advance(0.7);
  ASSERT_TRUE(hud->chat()->isInputTextFieldShown());
  hud->partialRenewal(GameUI::kPartMailList, false);
  Ref<VxNode> screen = VxNode::node();
  screen->addChild(gameui::ScreenCover::node().get());
  hud->addChild(screen);
  const int parts[] = {GameUI::kPartChat, GameUI::kPartRoleHead, GameUI::kPartUpperRight,
                       GameUI::kPartMainMenu};

  hud->setCovered(true);
  EXPECT_TRUE(hud->isCovered());
  for (int part : parts) EXPECT_FALSE(hud->checkPartVisible(part)) << "part " << part;
  EXPECT_FALSE(hud->chat()->isInputTextFieldShown());
  EXPECT_TRUE(screen->visible());

  hud->setCovered(false);
  for (int part : parts) EXPECT_TRUE(hud->checkPartVisible(part)) << "part " << part;
  EXPECT_TRUE(hud->chat()->isInputTextFieldShown());
  EXPECT_FALSE(hud->getChildByTag(GameUI::kMailListTag)->visible());
  EXPECT_TRUE(screen->visible());
}

// A window's frame that hides part of a HUD part's button hides that part
// while the window is up, whatever the part is asked meanwhile; the parts it
// leaves whole stay, and everything comes back as it was asked to be once
// the frame goes.
TEST_F(GameUITest, AFrameOverAPartsButtonHidesThePartUntilItGoes) {
  GameUI* hud = startHud(Idiom::Pad, 1);
  // As the world installs it.
  hooks_->shadeHud = [hud] { hud->shadeParts(); };
  hud->openLowerLeftChat();
  advance(0.7);
  ASSERT_TRUE(hud->chat()->isInputTextFieldShown());
  hud->partialRenewal(GameUI::kPartMailList, false);
  // The chat strip's stand-in has no button of its own: one at its lower
  // left, as the real strip's.
  Ref<VxSimpleButton> chatButton = VxSimpleButton::spriteWithSize(CGSize{40, 40}, [] {});
  chatButton->setPosition(CGPoint{30, 30});
  hud->getChildByTag(GameUI::kChatTag)->addChild(chatButton);
  scene_->visit();
  // A frame over the foot of the screen, 40 points high: it hides most of
  // the chat strip's button and the foot of the function bar's, nothing of
  // the head's or the upper-right menu's.
  const CGSize view = scene_->contentSize();
  Ref<VxNode> frame = VxNode::node();
  frame->setContentSize(CGSize{view.width, 40});
  frame->addChild(gameui::HudShade::node());
  scene_->addChild(frame, 20);
  scene_->visit();
  EXPECT_FALSE(hud->getChildByTag(GameUI::kChatTag)->visible());
  EXPECT_FALSE(hud->mainMenu()->visible());
  EXPECT_FALSE(hud->chat()->isInputTextFieldShown());
  EXPECT_TRUE(hud->roleHead()->visible());
  EXPECT_TRUE(hud->upperRightMenu()->visible());
  // Asked while hidden: kept for when the frame goes.
  EXPECT_TRUE(hud->checkPartVisible(GameUI::kPartMainMenu));
  hud->partialRenewal(GameUI::kPartMainMenu, false);
  EXPECT_FALSE(hud->checkPartVisible(GameUI::kPartMainMenu));
  scene_->visit();
  EXPECT_FALSE(hud->mainMenu()->visible());

  // Gone: the parts come back at once, before anything is drawn (a tap
  // may reach them first).
  frame->removeFromParentAndCleanup(true);
  frame = nullptr;
  EXPECT_TRUE(hud->getChildByTag(GameUI::kChatTag)->visible());
  EXPECT_TRUE(hud->chat()->isInputTextFieldShown());
  EXPECT_FALSE(hud->mainMenu()->visible());
  EXPECT_FALSE(hud->getChildByTag(GameUI::kMailListTag)->visible());
  EXPECT_TRUE(hud->roleHead()->visible());
  hud->partialRenewal(GameUI::kPartMainMenu, true);
  EXPECT_TRUE(hud->mainMenu()->visible());
}

// The open chat strip's lines hide with the strip under a frame that cuts
// their view, as under one that cuts a button of the strip: no line shows
// cut at a window's edge. A frame over the whole view, or clear of it, or a
// shut strip, leaves the strip as it is.
TEST_F(GameUITest, AFrameCuttingTheOpenStripsLinesHidesTheStrip) {
  struct Case {
    const char* name;
    CGRect frame;  // world points; the lines' view is 200 x 60 at (10, 50)
    bool open;
    bool hides;
  };
  const Case cases[] = {
      {"over the view's right half", {{110, 0}, {400, 300}}, true, true},
      {"over its top", {{0, 90}, {400, 300}}, true, true},
      {"over all of it", {{0, 0}, {400, 300}}, true, false},
      {"beside it", {{260, 0}, {400, 300}}, true, false},
      {"over a sliver of it", {{209.8f, 0}, {400, 300}}, true, false},
      {"over the shut strip's view", {{110, 0}, {400, 300}}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameUI* hud = startHud(Idiom::Pad, 1);
    hooks_->shadeHud = [hud] { hud->shadeParts(); };
    auto* strip = dynamic_cast<hudtest::HudChatStripStandIn*>(hud->chat());
    ASSERT_NE(strip, nullptr);
    Ref<VxNode> lines = VxNode::node();
    lines->setContentSize(CGSize{200, 60});
    lines->setPosition(CGPoint{10, 50});
    hud->getChildByTag(GameUI::kChatTag)->addChild(lines);
    strip->setLinesView(lines);
    if (c.open) hud->openLowerLeftChat();
    advance(0.7);
    scene_->visit();
    ASSERT_TRUE(hud->getChildByTag(GameUI::kChatTag)->visible());

    Ref<VxNode> frame = VxNode::node();
    frame->setPosition(c.frame.origin);
    frame->setContentSize(c.frame.size);
    frame->addChild(gameui::HudShade::node());
    scene_->addChild(frame, 20);
    scene_->visit();
    EXPECT_EQ(hud->getChildByTag(GameUI::kChatTag)->visible(), !c.hides);
    frame->removeFromParentAndCleanup(true);
    EXPECT_TRUE(hud->getChildByTag(GameUI::kChatTag)->visible());
    strip->setLinesView(nullptr);
    GameUI::stopAll();
  }
}

// Not buttons only: a frame cutting what a HUD child draws (the role head's
// level plate, a picture or a coloured box of the quest tracker or another
// subsystem's icon on the root) hides that child while the frame is up, as
// the frame would otherwise be drawn across it. A clear box draws nothing; a
// picture wholly under the frame, beside it or under a sliver of it is not
// cut; a window laid on the root carries its own shade and never hides
// itself.
TEST_F(GameUITest, AFrameCuttingWhatAHudChildDrawsHidesTheChild) {
  enum class Kind { LevelPlate, Picture, ClearBox, WindowOnTheRoot };
  struct Case {
    const char* name;
    Kind kind;
    // The frame's left edge, in widths of the drawn box from its left edge
    // (the frame reaches past the view's right and top).
    float frameFrom;
    bool hides;
  };
  const Case cases[] = {
      {"the head's level plate, half under", Kind::LevelPlate, 0.5f, true},
      {"a picture on the root, half under", Kind::Picture, 0.5f, true},
      {"a picture on the root, wholly under", Kind::Picture, -0.5f, false},
      {"a picture on the root, beside it", Kind::Picture, 1.1f, false},
      {"a picture on the root, under a sliver", Kind::Picture, 0.998f, false},
      {"a clear box on the root, half under", Kind::ClearBox, 0.5f, false},
      {"a window on the root, half under", Kind::WindowOnTheRoot, 0.5f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameUI* hud = startHud(Idiom::Pad, 1);
    hooks_->shadeHud = [hud] { hud->shadeParts(); };
    VxNode* child = hud->roleHead();
    VxNode* drawn = child ? child->getChildByTag(GameUIRoleHead::kLevelPlateTag) : nullptr;
    Ref<VxNode> added;
    if (c.kind != Kind::LevelPlate) {
      const GLubyte alpha = c.kind == Kind::ClearBox ? 0 : 255;
      added = VxLayerColor::layerWithColor(_vxColor4B{200, 40, 40, alpha}, 80, 80);
      added->setPosition(CGPoint{500, 300});
      if (c.kind == Kind::WindowOnTheRoot) added->addChild(gameui::HudShade::node());
      hud->addChild(added, 5);
      child = drawn = added.get();
    }
    ASSERT_NE(drawn, nullptr);
    scene_->visit();
    ASSERT_TRUE(child->visible());
    const CGRect box = drawn->boundingBox();
    const CGPoint corner = drawn->parent()->convertToWorldSpace(box.origin);
    const CGSize view = scene_->contentSize();

    Ref<VxNode> frame = VxNode::node();
    frame->setPosition(CGPoint{corner.x + c.frameFrom * box.size.width, 0});
    frame->setContentSize(CGSize{view.width, view.height});
    frame->addChild(gameui::HudShade::node());
    scene_->addChild(frame, 20);
    scene_->visit();
    EXPECT_EQ(child->visible(), !c.hides);
    frame->removeFromParentAndCleanup(true);
    EXPECT_TRUE(child->visible());
    GameUI::stopAll();
  }
}

// What is asked of a hidden child meanwhile is kept for when the frame
// goes: a special system's icon closed stays hidden, one shown again by its
// owner hides again under the frame, and a child taken off the root (the
// quest tracker put aside) leaves shown, as it was before the frame.
TEST_F(GameUITest, WhatIsAskedOfAShadedChildIsKeptForWhenTheFrameGoes) {
  GameUI* hud = startHud(Idiom::Pad, 1);
  hooks_->shadeHud = [hud] { hud->shadeParts(); };
  auto box = [hud](int tag) {
    Ref<VxLayerColor> layer = VxLayerColor::layerWithColor(_vxColor4B{40, 40, 200, 255}, 80, 80);
    layer->setPosition(CGPoint{500, 300});
    hud->addChild(layer, 5, tag);
    return layer;
  };
  Ref<VxLayerColor> icon = box(GameUI::kSpecialSystemFirstTag);
  Ref<VxLayerColor> owned = box(0);
  Ref<VxLayerColor> tracker = box(0);
  Ref<VxNode> frame = VxNode::node();
  frame->setPosition(CGPoint{540, 0});
  frame->setContentSize(scene_->contentSize());
  frame->addChild(gameui::HudShade::node());
  scene_->addChild(frame, 20);
  scene_->visit();
  ASSERT_FALSE(icon->visible());
  ASSERT_FALSE(owned->visible());
  ASSERT_FALSE(tracker->visible());

  hud->closeSpecialSystem();
  owned->setVisible(true);
  scene_->visit();
  EXPECT_FALSE(owned->visible());
  tracker->removeFromParentAndCleanup(false);
  scene_->visit();
  EXPECT_TRUE(tracker->visible());

  frame->removeFromParentAndCleanup(true);
  EXPECT_FALSE(icon->visible());
  EXPECT_TRUE(owned->visible());
  hud->openSpecialSystem();
  EXPECT_TRUE(icon->visible());
}

// A window that lays itself out as it enters the stage: its frame's shade
// came while the frame had no size yet. The window host's word that the
// window opened hides the parts the laid-out frame cuts at once, before the
// HUD is drawn again, and its word that the window closed shows them.
class LateFramedWindow : public VxLayer {
 public:
  static Ref<LateFramedWindow> node() { return makeNode<LateFramedWindow>(); }
  bool init() override {
    if (!VxLayer::init()) return false;
    frame_ = VxNode::node();
    frame_->addChild(gameui::HudShade::node());
    addChild(frame_);
    return true;
  }
  void onEnter() override {
    VxLayer::onEnter();
    // Over the foot of the screen, where the function bar stands.
    frame_->setContentSize(CGSize{contentSize().width, 40});
  }

 private:
  Ref<VxNode> frame_;
};

TEST_F(GameUITest, AWindowLaidOutAsItEntersHidesThePartsItsFrameCutsWhenTheHostTellsOfIt) {
  GameUI* hud = startHud(Idiom::Pad, 1);
  hooks_->shadeHud = [hud] { hud->shadeParts(); };
  scene_->visit();
  ASSERT_TRUE(hud->mainMenu()->visible());
  gameui::Window* host = gameui::Window::shared();
  ASSERT_NE(host, nullptr);
  ASSERT_EQ(host->parent(), scene_.get());
  Ref<LateFramedWindow> window = LateFramedWindow::node();
  host->addChild(window, 10, 19);
  EXPECT_FALSE(hud->mainMenu()->visible());
  EXPECT_TRUE(hud->roleHead()->visible());
  host->removeChild(window, true);
  EXPECT_TRUE(hud->mainMenu()->visible());
  gameui::Window::stopAll();
}

TEST_F(GameUITest, HidingTheHudFoldsTheBarAndHidesTheChatInput) {
  GameUI* hud = startHud(Idiom::Pad, 1);
  // The bar unfolded (which closes the strip) folds when the HUD hides.
  hud->unfoldMainMenu();
  ASSERT_TRUE(hud->isOpenMainMenu());
  hud->setVisible(false);
  EXPECT_FALSE(GameUI::checkGameUI());
  EXPECT_TRUE(GameUI::isHasGameUI());
  EXPECT_FALSE(hud->isOpenMainMenu());
  hud->setVisible(true);
  // The pad's input field shows once the strip has slid open (which folds
  // the bar); hiding the HUD hides it and showing it brings it back.
  hud->openLowerLeftChat();
  advance(0.7);
  ASSERT_TRUE(hud->chat()->isInputTextFieldShown());
  hud->setVisible(false);
  EXPECT_FALSE(hud->chat()->isInputTextFieldShown());
  hud->setVisible(true);
  EXPECT_TRUE(GameUI::checkGameUI());
  EXPECT_TRUE(hud->chat()->isInputTextFieldShown());
  GameUI::stopAll();
  EXPECT_FALSE(GameUI::isHasGameUI());
  EXPECT_FALSE(GameUI::checkGameUI());
}

TEST_F(GameUITest, PlayerUpdatesGiveTheRoleHeadTheLevelAndTheIngotsBeforeTheSilver) {
  GameUI* hud = startHud(Idiom::Pad, 1);
  GameConfigure::shared().updatePlayerInfo(
      platform::parseJson(R"({"id":7,"level":5,"chapter":5,"coin1":1500,"coin2":20,"coin3":3})").value());
  GameUIRoleHead* head = hud->roleHead();
  EXPECT_EQ(head->levelLabel()->string(), "Lv5");
  EXPECT_EQ(head->moneyDisplay(GameUIRoleHead::kCoin2Tag)->moneyValue(), 20);
  EXPECT_EQ(head->moneyDisplay(GameUIRoleHead::kCoin3Tag)->moneyValue(), 3);
  EXPECT_EQ(head->moneyDisplay(GameUIRoleHead::kCoin1Tag)->moneyValue(), 1500);
  EXPECT_EQ(head->coins(), (GameCoins{1500, 20, 3}));
  EXPECT_EQ(luckChecks_, 1) << "level 5 checks the login event's lucky draws";
  GameConfigure::shared().updatePlayerMoney(1600);
  EXPECT_EQ(head->coins().coin1, 1600);
  EXPECT_EQ(luckChecks_, 2);
  GameConfigure::shared().updatePlayerInfo(platform::parseJson(R"({"id":7,"level":6,"coin1":1})").value());
  EXPECT_EQ(luckChecks_, 2);
  EXPECT_EQ(head->coins(), (GameCoins{1, 0, 0}));

  // Off the scene the HUD no longer listens.
  hud->removeFromParentAndCleanup(false);
  GameConfigure::shared().updatePlayerMoney(9);
  EXPECT_EQ(head->coins().coin1, 1);
}

TEST_F(GameUITest, QuestUpdatesReachTheTrackerAndAllZeroEndsItsPointer) {
  GameUI* hud = startHud(Idiom::Pad, 1);
  std::vector<std::string> calls;
  world_->updateTaskPattern = [&](int id, int step, int type) {
    calls.push_back(std::to_string(id) + "/" + std::to_string(step) + "/" + std::to_string(type));
  };
  world_->endTaskPatternPointOut = [&] { calls.push_back("end"); };
  hud->updateTaskStatus(13, 2, 1);
  hud->updateTaskStatus(0, 0, 1);
  hud->updateTaskStatus(0, 0, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"13/2/1", "0/0/1", "0/0/0", "end"}));
}

// Pictures of the HUD on both devices for a person to look at, with the
// skip-chapter button where it stands.
TEST_F(GameUITest, HeadlessScreenshotsOnPadAndPhone) {
  canSkip_ = true;
  sampleTown_ = true;
  // The role heads come from the bundle through the resource folders.
  hooks_->resourcePath = [](int type, const std::string& name) {
    return GameResourceLoader::getFilePathByType(type, name);
  };
  const auto folder = vxtest::testOutputDir() / "hud";
  std::filesystem::create_directories(folder);
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    GameUI* hud = startHud(idiom, 1);
    hudtest::expectPortraitAndPlaceName(*hud);
    advance(0.1);
    clearScreen(0.2f, 0.3f, 0.2f, 1);
    scene_->visit();
    readScreen();
    const int w = viewWidth_ * scale_;
    const int h = viewHeight_ * scale_;
    const std::filesystem::path shot = folder / (pad ? "hud-pad.png" : "hud-phone.png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, w * 4));
    // The button's middle is not the cleared background.
    const vxtest::Rgba middle = atPoint(width_ / 2, pad ? 70 : 35);
    EXPECT_FALSE(middle.r == 51 && middle.g == 76 && middle.b == 51);
    GameUI::stopAll();
  }
}

}  // namespace
