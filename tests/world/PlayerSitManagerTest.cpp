// Sitting: the idle count that sits the player down, what resets it, the
// lock below the sitting level, the requests, the experience pushes, a
// sitting the server restored, and the panel's texts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include "net/gameNotifications.h"
#include "platform/image/PngCodec.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/FinishedPicture.h"
#include "tests/world/RolesFixture.h"
#include "tests/world/SampleFigures.h"
#include "ui/AlertManager.h"
#include "ui/localizedFormat.h"
#include "world/AnimationHelper.h"
#include "world/GameNPC.h"
#include "world/PlayerSit.h"
#include "world/PlayerSitManager.h"
#include "world/WorldHooks.h"
#include "world/WorldMap.h"

namespace {

using platform::Dict;
using platform::Value;

class PlayerSitManagerTest : public worldtest::RolesFixture {
 protected:
  void SetUp() override {
    RolesFixture::SetUp();
    if (HasFatalFailure()) return;
    setSettings(30, 0);
  }
  void TearDown() override {
    PlayerSitManager::stopAll();
    RolesFixture::TearDown();
  }

  static void setSettings(int perTime, int beginLevel, const char* vipLevSit = "1:10|3:20") {
    ASSERT_TRUE(GameDB::shared()->writeDB(Dict{{"sitExpPerTime", perTime},
                                               {"sitTimeMax", "3600"},
                                               {"sitBeginLevel", beginLevel},
                                               {"vipLevSit", vipLevSit}},
                                          "setting"));
  }
  void setLevelAndExp(int level, int exp) {
    datatest::PlayerRecordBuilder record;
    record.player("id", kOwnId)
        .player("rid", 1)
        .player("name", "云中君")
        .player("level", level)
        .player("exp", exp)
        .player(playerrecord::player::kMapId, kMapId)
        .player("pos", "{3, 3}");
    GameConfigure::shared().initPlayerData(record.build());
  }
  int count(std::string_view action) const {
    int n = 0;
    for (const std::string& name : actions()) n += name == action ? 1 : 0;
    return n;
  }
  static PlayerSitManager* sit() { return PlayerSitManager::shared(); }
};

TEST_F(PlayerSitManagerTest, AnIdlePlayerSitsOnTheThirtySecondCheck) {
  RolePlayer* player = showPlayer();
  ASSERT_NE(player, nullptr);
  sit()->start();
  ASSERT_TRUE(sit()->isTimerRunning());
  advance(31.0);
  EXPECT_EQ(sit()->timerCount(), 31);  // passed 30 on the 31st check
  EXPECT_FALSE(sit()->isInSitting());
  advance(1.0);
  EXPECT_TRUE(sit()->isInSitting());
  EXPECT_EQ(player->state(), 1);
  EXPECT_EQ(sit()->endSitTime(), 3600);
  EXPECT_TRUE(PlayerSit::isPlayerShowSit());
  EXPECT_EQ(count("startSit"), 1);
  // Sitting counts the sit time down; sitting down again sends nothing.
  advance(5.0);
  EXPECT_EQ(sit()->endSitTime(), 3595);
  sit()->startSit();
  EXPECT_EQ(count("startSit"), 1);
  // Standing up.
  sit()->stopSit();
  EXPECT_FALSE(sit()->isInSitting());
  EXPECT_EQ(player->state(), 0);
  EXPECT_EQ(count("stopSit"), 1);
  EXPECT_FALSE(PlayerSit::isPlayerShowSit());
  EXPECT_EQ(sit()->timerCount(), 0);
}

TEST_F(PlayerSitManagerTest, WhatKeepsThePlayerBusyResetsTheIdleCount) {
  RolePlayer* player = showPlayer();
  ASSERT_NE(player, nullptr);
  bool busy = false;
  struct Case {
    const char* name;
    std::function<void(bool)> set;
  };
  gameworld::ScopedWorldHooks hooks;
  hooks->isFighting = [&] { return busy; };
  const std::vector<Case> cases = {
      {"battle", [&](bool on) { hooks->isFighting = [on] { return on; }; }},
      {"quest dialogue", [&](bool on) { hooks->isTaskTalking = [on] { return on; }; }},
      {"fishing", [&](bool on) { hooks->isFishing = [on] { return on; }; }},
      {"world map",
       [&](bool on) {
         if (on) {
           WorldMap::show();
         } else {
           WorldMap::stopAll();
         }
       }},
      {"practice team screen", [&](bool on) { hooks->isUnionPracticeShown = [on] { return on; }; }},
      {"alert",
       [&](bool on) {
         if (on) {
           gameui::AlertManager::shared()->showMessageWithConfirm("x", nullptr, {});
         } else {
           gameui::AlertManager::stopAll();
         }
       }},
      {"unable to walk", [&](bool on) { player->setState(on ? 2 : 0); }},
  };
  sit()->start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    advance(10.0);
    EXPECT_GE(sit()->timerCount(), 10);
    c.set(true);
    advance(1.0);
    EXPECT_EQ(sit()->timerCount(), 0);
    advance(40.0);
    EXPECT_FALSE(sit()->isInSitting());
    c.set(false);
    advance(1.0);
    EXPECT_EQ(sit()->timerCount(), 1);
  }
  EXPECT_EQ(count("startSit"), 0);
}

TEST_F(PlayerSitManagerTest, AWalkWhosePathIsStillSoughtIsNotIdlenessAndGoesOn) {
  RolePlayer* player = showPlayer();
  ASSERT_NE(player, nullptr);
  countSearches();
  // The search waits until the test lets it go, long past the idle time.
  std::promise<void> release;
  std::shared_future<void> gate = release.get_future().share();
  RolePlayer::searchHooks().beforeSearch = [gate](const CGPoint&) { gate.wait(); };
  sit()->start();
  advance(25.0);
  player->moveTo(centre(8, 3));
  EXPECT_TRUE(player->isSeekingPath());
  advance(40.0);
  EXPECT_EQ(sit()->timerCount(), 0);
  EXPECT_FALSE(sit()->isInSitting());
  release.set_value();
  ASSERT_TRUE(searched(1));
  EXPECT_FALSE(player->isSeekingPath());
  ASSERT_TRUE(player->isMoving()) << "sitting down would have cancelled the walk";
  ASSERT_TRUE(stepUntil([player] { return !player->isMoving(); }));
  EXPECT_EQ(player->position(), centre(8, 3));
  EXPECT_EQ(count("startSit"), 0);
}

TEST_F(PlayerSitManagerTest, BelowTheSittingLevelNothingHappensUntilALevelUp) {
  setSettings(30, 10);
  setLevelAndExp(9, 100);
  RolePlayer* player = showPlayer();
  ASSERT_NE(player, nullptr);
  sit()->start();
  EXPECT_FALSE(PlayerSitManager::isUnlocked());
  EXPECT_FALSE(sit()->isTimerRunning());
  advance(40.0);
  EXPECT_FALSE(sit()->isInSitting());
  // Locked, the sit button sits nobody down and tells the server nothing.
  sit()->startSit();
  EXPECT_FALSE(sit()->isInSitting());
  EXPECT_EQ(player->state(), 0);
  EXPECT_FALSE(PlayerSit::isPlayerShowSit());
  EXPECT_EQ(count("startSit"), 0);
  // Locked, standing up changes nothing.
  sit()->setTotalExp(7);
  sit()->stopSit();
  EXPECT_EQ(sit()->totalExp(), 7);
  // A level-up that does not reach the level keeps it locked.
  GameConnection::post(kConnPost_updatePlayerUpLevel);
  EXPECT_FALSE(sit()->isTimerRunning());
  setLevelAndExp(10, 100);
  GameConnection::post(kConnPost_updatePlayerUpLevel);
  EXPECT_TRUE(PlayerSitManager::isUnlocked());
  EXPECT_TRUE(sit()->isTimerRunning());
  advance(32.0);
  EXPECT_TRUE(sit()->isInSitting());
  // Game end clears the flag with the manager.
  PlayerSitManager::stopAll();
  EXPECT_FALSE(PlayerSitManager::isUnlocked());
  EXPECT_FALSE(PlayerSit::isPlayerShowSit());
}

TEST_F(PlayerSitManagerTest, TheFirstPushAddsItsWholeTotalThenOnlyTheDifference) {
  setLevelAndExp(20, 1000);
  ASSERT_NE(showPlayer(), nullptr);
  sit()->start();
  // While standing, a push belongs to no sitting.
  GameConnection::post(kConnPost_playerSit, Value(Dict{{"exp", 30}}));
  EXPECT_EQ(GameConfigure::shared().getPlayerExp(), 1000);
  sit()->startSit();
  GameConnection::post(kConnPost_playerSit, Value(Dict{{"exp", 50}}));
  EXPECT_EQ(GameConfigure::shared().getPlayerExp(), 1050);
  GameConnection::post(kConnPost_playerSit, Value(Dict{{"exp", 80}}));
  EXPECT_EQ(GameConfigure::shared().getPlayerExp(), 1080);
  EXPECT_EQ(sit()->totalExp(), 80);
  // Without an object, or without "exp", nothing changes.
  GameConnection::post(kConnPost_playerSit);
  GameConnection::post(kConnPost_playerSit, Value(Dict{{"other", 1}}));
  EXPECT_EQ(GameConfigure::shared().getPlayerExp(), 1080);
  // A new sitting starts from nothing again.
  sit()->stopSit();
  GameConnection::post(kConnPost_playerSit, Value(Dict{{"exp", 90}}));
  EXPECT_EQ(GameConfigure::shared().getPlayerExp(), 1080);
  sit()->startSit();
  GameConnection::post(kConnPost_playerSit, Value(Dict{{"exp", 20}}));
  EXPECT_EQ(GameConfigure::shared().getPlayerExp(), 1100);
}

TEST_F(PlayerSitManagerTest, ARestoredSittingAsksTheServerAndStandsUpWithNoTimeLeft) {
  struct Case {
    const char* reply;
    bool sitting;
    int endSitTime, totalExp, exp, stops;
  };
  const Case cases[] = {
      {R"({"s":1,"d":{"addExp":40,"canSitTime":100,"exp":5000}})", true, 100, 40, 5000, 0},
      {R"({"s":1,"d":{"addExp":40,"canSitTime":0,"exp":5000}})", false, 0, 0, 5000, 1},
      // A failed answer keeps the player sitting with the full time.
      {R"({"s":0})", true, 3600, 0, 1000, 0},
      {R"({"s":1})", true, 3600, 0, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    PlayerSitManager::stopAll();
    RoleManager::stopAll();
    socket_.writes.clear();
    setLevelAndExp(20, 1000);
    RolePlayer* player = showPlayer();
    ASSERT_NE(player, nullptr);
    player->setState(1);
    sit()->start();
    EXPECT_TRUE(sit()->isInSitting());
    ASSERT_EQ(count("onlineSitExp"), 1);
    answer(c.reply);
    EXPECT_EQ(sit()->isInSitting(), c.sitting);
    EXPECT_EQ(sit()->endSitTime(), c.endSitTime);
    EXPECT_EQ(sit()->totalExp(), c.totalExp);
    EXPECT_EQ(GameConfigure::shared().getPlayerExp(), c.exp);
    EXPECT_EQ(count("stopSit"), c.stops);
    EXPECT_EQ(player->state(), c.sitting ? 1 : 0);
    EXPECT_EQ(PlayerSit::isPlayerShowSit(), c.endSitTime > 0 && c.totalExp > 0);
  }
}

TEST_F(PlayerSitManagerTest, TimeTextsWriteSecondsInTwoDigits) {
  using gameui::localizedFormat;
  const std::string second5 = localizedFormat("config_second", {std::string("05")});
  EXPECT_EQ(PlayerSit::sitTimeText(3725),
            localizedFormat("config_hour", {1LL}) + localizedFormat("config_minute", {2LL}) + second5);
  EXPECT_EQ(PlayerSit::sitTimeText(59), localizedFormat("config_second", {std::string("59")}));
  EXPECT_EQ(PlayerSit::sitTimeText(3600), localizedFormat("config_hour", {1LL}) +
                                              localizedFormat("config_minute", {0LL}) +
                                              localizedFormat("config_second", {std::string("00")}));
  EXPECT_EQ(PlayerSit::sitTimeText(65), localizedFormat("config_minute", {1LL}) + second5);
  EXPECT_EQ(PlayerSit::sitTimeText(-5), second5);
}

TEST_F(PlayerSitManagerTest, VipBonusAddsTheLevelsNotAboveThePlayers) {
  struct Case {
    const char* list;
    int vip;
    int percent;
  };
  const Case cases[] = {
      {"1:10|3:20", 0, 100},   {"1:10|3:20", 1, 110},
      {"1:10|3:20", 2, 110},   {"1:10|3:20", 3, 130},
      {"1:10|1:15", 1, 115},  // a later pair of the same level replaces
      {"bad|2|:|1:5", 1, 105}, {"", 5, 100},
      {"2:5:9", 2, 105},       {"99999999999999999999:1|1:99999999999999999999", 1, 1000000100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.list << " vip " << c.vip);
    EXPECT_EQ(PlayerSit::sitPercent(c.list, c.vip), c.percent);
  }
}

TEST_F(PlayerSitManagerTest, ThePanelShowsTheExperienceSpeedAndTimeSat) {
  setLevelAndExp(20, 1000);
  ASSERT_NE(showPlayer(), nullptr);
  sit()->start();
  sit()->startSit();
  PlayerSit* panel = PlayerSit::current();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->parent(), GameLayer::shared());
  GameConnection::post(kConnPost_playerSit, Value(Dict{{"exp", 12}}));
  sit()->setEndSitTime(3600 - 3725 + 1);
  advance(1.0);
  ASSERT_NE(panel->labelexp(), nullptr);
  EXPECT_EQ(panel->labelexp()->string(), gameui::localizedText("player_sit_count_exp") + " 12");
  EXPECT_EQ(panel->labeltime()->string(),
            gameui::localizedText("player_sit_repose_time") + " " + PlayerSit::sitTimeText(3725));
  EXPECT_EQ(panel->labelspeed()->string(),
            gameui::localizedFormat("player_sit_speed", {100LL, std::string("%")}));
}

// Pictures of the sitting panel on both devices, with the application's own
// plate, for a person to look at: the player sits in the sample town, his
// figure and the NPCs' from the packs the stand-in serves, all arrived.
class PlayerSitShowcaseTest : public PlayerSitManagerTest {
 protected:
  PlayerSitShowcaseTest() { bundleResources_ = true; }
  void TearDown() override {
    GameResourceLoader::purgeShared();
    PlayerSitManagerTest::TearDown();
  }
};

TEST_F(PlayerSitShowcaseTest, HeadlessScreenshotsOnPadAndPhone) {
  const auto folder = vxtest::testOutputDir() / "sitting";
  std::filesystem::create_directories(folder);
  for (const Idiom idiom : {Idiom::Pad, Idiom::Phone}) {
    const bool pad = idiom == Idiom::Pad;
    SCOPED_TRACE(pad ? "pad" : "phone");
    PlayerSitManager::stopAll();
    // The world layer made anew: nothing of the other device's map stays.
    GameLayer::stopAll();
    setLevelAndExp(20, 1000);
    start(idiom);
    ASSERT_TRUE(
        worldtest::useSampleFigures(*hooks_, {{"images/animations/role", {"r1"}}, {"images/npcs", {}}}));
    RolePlayer* player = showSampleMap("town01", kMapId, 1);
    ASSERT_NE(player, nullptr);
    player->setState(1);
    // The figures' packs unpacked and their frames shown.
    ASSERT_TRUE(platform::RunLoop::main().runUntil(
        [this] {
          step();
          return AnimationHelper::liveLoads().empty();
        },
        20.0));
    ASSERT_NE(player->viewer(), nullptr);
    EXPECT_EQ(player->viewer()->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr)
        << "the player's figure";
    for (const Ref<GameNPC>& npc : NPCManager::shared()->npcs()) {
      ASSERT_NE(npc->viewer(), nullptr);
      EXPECT_EQ(npc->viewer()->getChildByTag(AnimationViewer::kPlaceholderTag), nullptr)
          << "npc " << npc->npcId();
    }
    // On a pad the panel stands on the world layer; on a phone it stands on
    // the game scene at (0, -20), which here is the test's own scene.
    Ref<PlayerSit> phonePanel;
    PlayerSit* panel = nullptr;
    if (pad) {
      PlayerSit::show();
      panel = PlayerSit::current();
    } else {
      phonePanel = PlayerSit::node();
      phonePanel->setPosition(CGPoint{0, -20});
      scene_->addChild(phonePanel, 1);
      panel = phonePanel.get();
    }
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->labelexp(), nullptr);
    EXPECT_GT(panel->labelexp()->parent()->contentSize().width, 0) << "the plate is the bundle's picture";
    advance(0.1);
    clearScreen(0.2f, 0.4f, 0.3f, 1);
    scene_->visit();
    readScreen();
    const int w = static_cast<int>(viewWidth_ * scale_);
    const int h = static_cast<int>(viewHeight_ * scale_);
    const std::filesystem::path shot = folder / (pad ? "sitting-pad.png" : "sitting-phone.png");
    vxtest::expectFinishedScreen(scene_.get(), shot);
    EXPECT_TRUE(platform::writePng(shot, pixels_.data(), w, h, static_cast<std::size_t>(w) * 4));
    PlayerSit::hide();
    if (phonePanel) phonePanel->removeFromParentAndCleanup(true);
  }
}

// A process that ends with the sit manager alive, its request still under
// way: the manager, made before the link's first request, goes in the exit
// handlers after the link's lists; forgetting its requests there must still
// end the process cleanly (under AddressSanitizer, a read of a list already
// destroyed would fail the exit). The child is a process of its own, so that
// nothing in it has used the link before the manager is made.
TEST(PlayerSitManagerExitTest, AProcessEndingWithTheManagerAliveEndsCleanly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the executable's other tests start threads
  EXPECT_EXIT(
      {
        PlayerSitManager::shared()->getOnlineSitExp();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
