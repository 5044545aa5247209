// The world boss start banner on the HUD of a town: its countdown, first
// spaced and then updated each second, and its slide into the lower right
// corner; gone at the end of the countdown; kept away, once it has left by
// any way, until the next start push re-allows it (closed, another map type,
// the practice team screen); the enter link refused while a window is open
// and otherwise entering the world boss.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "dungeons/DungeonsGuildLink.h"
#include "dungeons/WorldBossManager.h"
#include "dungeons/WorldBossTips.h"
#include "tests/dungeons/UnionBossFixture.h"
#include "tests/support/EveryDevice.h"
#include "tests/support/WorldBox.h"
#include "world/GameLayer.h"
#include "world/PlayerSit.h"
#include "world/WorldHooks.h"

namespace dungeonstest {
namespace {

class WorldBossTipsTest : public UnionBossFixture {
 protected:
  void SetUp() override {
    UnionBossFixture::SetUp();
    savedLink_ = gamedungeons::guildLink();
    savedWorldBoss_ = WorldBossManager::state();
  }
  void TearDown() override {
    WorldBossTips::hide();
    WorldBossTips::resetThisTimeClose();
    WorldBossManager::stopAll();
    WorldBossManager::state() = savedWorldBoss_;
    gamedungeons::guildLink() = savedLink_;
    UnionBossFixture::TearDown();
  }
  // The town with the HUD, the world boss waiting `seconds` for its start,
  // and a start push's offer of the banner.
  void offerBanner(int seconds, Idiom idiom = Idiom::Pad) {
    showBossMap(idiom, false);
    WorldBossManager::state().startCountdown = seconds;
    WorldBossManager::state().bossState = WorldBossManager::kStateWaiting;
    WorldBossTips::resetThisTimeClose();
    WorldBossTips::show(false);
  }
  static void countTo(int seconds) {
    WorldBossManager::state().startCountdown = seconds;
    WorldBossTips::show(false);
  }

  gamedungeons::GuildLink savedLink_;
  WorldBossState savedWorldBoss_;
};

TEST_F(WorldBossTipsTest, TheCountdownShowsAtOnceThenEachSecondAndTheBannerSlidesUp) {
  for (const bool pad : {true, false}) {
    SCOPED_TRACE(pad ? "pad" : "phone");
    WorldBossTips::hide();
    offerBanner(125, pad ? Idiom::Pad : Idiom::Phone);
    WorldBossTips* banner = WorldBossTips::current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->parent(), GameUI::shared());
    ASSERT_NE(banner->labelTime(), nullptr);
    EXPECT_EQ(banner->labelTime()->string(), "02 : 05");
    EXPECT_FALSE(banner->isStart());
    const float width = GameUI::shared()->contentSize().width;
    const CGPoint from = pad ? CGPoint{width * 3 / 4, -300} : CGPoint{width - 121.75f, -150};
    EXPECT_EQ(banner->position().x, from.x);
    EXPECT_EQ(banner->position().y, from.y);

    countTo(124);
    EXPECT_EQ(WorldBossTips::current(), banner) << "updated, not made again";
    EXPECT_EQ(banner->labelTime()->string(), "02:04");
    advance(2.0);
    EXPECT_LT(banner->position().y, from.y + (pad ? 470 : 235)) << "still sliding";
    advance(2.25);
    EXPECT_NEAR(banner->position().y, from.y + (pad ? 470 : 235), 0.01);

    // The banner fits the screen once it has arrived.
    const CGSize size = banner->background()->contentSize();
    const CGPoint low = banner->convertToWorldSpace(CGPoint{-size.width / 2, -size.height / 2});
    const CGPoint high = banner->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
    EXPECT_GE(low.x, 0);
    EXPECT_GE(low.y, 0);
    EXPECT_LE(high.x, width);

    countTo(0);
    EXPECT_EQ(WorldBossTips::current(), nullptr) << "the countdown is over";
  }
}

TEST_F(WorldBossTipsTest, ABannerThatLeftStaysAwayUntilTheNextStartPush) {
  struct Case {
    const char* what;
    std::function<void(WorldBossTipsTest&)> leave;
    std::function<void(WorldBossTipsTest&)> back;
  };
  const Case cases[] = {
      {"closed", [](WorldBossTipsTest&) { WorldBossTips::current()->closeAct(nullptr); },
       [](WorldBossTipsTest&) {}},
      {"a dungeon map",
       [](WorldBossTipsTest&) {
         MapManager::shared()->setMapType(5);
         WorldBossTips::updateStatus();
       },
       [](WorldBossTipsTest&) {
         MapManager::shared()->setMapType(1);
         WorldBossTips::updateStatus();
       }},
      {"the practice team screen",
       [](WorldBossTipsTest&) {
         gamedungeons::guildLink().isPracticeTeamOpen = [] { return true; };
         countTo(100);
       },
       [this](WorldBossTipsTest&) { gamedungeons::guildLink() = savedLink_; }},
      {"hidden", [](WorldBossTipsTest&) { WorldBossTips::hide(); }, [](WorldBossTipsTest&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    offerBanner(120);
    ASSERT_NE(WorldBossTips::current(), nullptr);
    c.leave(*this);
    EXPECT_EQ(WorldBossTips::current(), nullptr);
    c.back(*this);
    countTo(90);
    EXPECT_EQ(WorldBossTips::current(), nullptr) << "the ticks do not bring it back";
    WorldBossTips::resetThisTimeClose();
    WorldBossTips::show(false);
    EXPECT_NE(WorldBossTips::current(), nullptr) << "the next start push does";
    WorldBossTips::hide();
  }
}

TEST_F(WorldBossTipsTest, TheEnterLinkWaitsForTheWindowsAndThenEntersTheWorldBoss) {
  offerBanner(60);
  WorldBossTips* banner = WorldBossTips::current();
  ASSERT_NE(banner, nullptr);
  gameui::Window::shared()->addChild(VxLayer::node(), 10, 19);
  banner->enterAct(nullptr);
  EXPECT_EQ(WorldBossTips::current(), banner);
  EXPECT_TRUE(sentParameters("bossEnter").empty());

  gameui::Window::shared()->removeChildByTag(19, true);
  banner->enterAct(nullptr);
  EXPECT_EQ(WorldBossTips::current(), nullptr);
  EXPECT_TRUE(WorldBossTips::thisTimeClose());
  EXPECT_EQ(sentParameters("bossEnter").size(), 1u) << "the world boss is entered";
}

// The sitting panel under a seated hero and the banner, with the
// application's pictures, on every device.
class WorldBossTipsSittingTest : public WorldBossTipsTest {
 protected:
  WorldBossTipsSittingTest() { bundleResources_ = true; }
  void TearDown() override {
    if (sitPanel_) sitPanel_->removeFromParentAndCleanup(true);
    sitPanel_ = nullptr;
    WorldBossTipsTest::TearDown();
  }
  // The panel where PlayerSit::show puts it: on the world layer on a pad, on
  // the game scene 20 points down on a phone (here the test's scene).
  PlayerSit* showSitPanel(bool pad) {
    sitPanel_ = PlayerSit::node();
    if (pad) {
      GameLayer::shared()->addChild(sitPanel_, 2147483519);
    } else {
      sitPanel_->setPosition(CGPoint{0, -20});
      scene_->addChild(sitPanel_, 11);
    }
    return sitPanel_.get();
  }
  Ref<PlayerSit> sitPanel_;
};

// The banner slides up into the lower right corner, on the band of the
// sitting panel's plate: the plate stands left of it, both whole on the
// screen, and back under the hero once the banner has gone.
TEST_F(WorldBossTipsSittingTest, TheSittingPanelStandsBesideTheBannerOnEveryDevice) {
  gameworld::ScopedWorldHooks hooks;
  hooks->worldBossTipsBox = [] { return WorldBossTips::restingBox(); };
  for (const vxtest::DeviceCase& device : vxtest::kEveryDevice) {
    SCOPED_TRACE(device.name);
    // The HUD and the world layer made anew for the device's screen.
    GameUI::stopAll();
    GameLayer::stopAll();
    tallPhone_ = device.tall;
    const bool pad = device.idiom == Idiom::Pad;
    offerBanner(125, device.idiom);
    WorldBossTips* banner = WorldBossTips::current();
    ASSERT_NE(banner, nullptr);
    PlayerSit* panel = showSitPanel(pad);
    ASSERT_NE(panel->background(), nullptr);
    const float width = static_cast<float>(width_);
    for (const double seconds : {1.0, 2.0, 1.25}) {
      advance(seconds);
      panel->updateContent();  // as each second of sitting does
      const CGRect plate = vxtest::worldBox(panel->background());
      const CGRect tips = vxtest::worldBox(banner->background());
      EXPECT_FALSE(vxtest::overlap(plate, tips))
          << "plate " << plate.origin.x << "," << plate.origin.y << " " << plate.size.width << "x"
          << plate.size.height << " banner " << tips.origin.x << "," << tips.origin.y;
      EXPECT_GE(plate.origin.x, 0);
      EXPECT_LE(tips.origin.x + tips.size.width, width);
    }
    const CGRect rest = WorldBossTips::restingBox();
    EXPECT_NEAR(rest.origin.y, vxtest::worldBox(banner->background()).origin.y, 0.01) << "at rest";

    banner->closeAct(nullptr);
    panel->updateContent();
    const CGRect plate = vxtest::worldBox(panel->background());
    EXPECT_NEAR(plate.origin.x + plate.size.width / 2, width / 2, 0.01) << "under the hero again";
    sitPanel_->removeFromParentAndCleanup(true);
    sitPanel_ = nullptr;
    WorldBossTips::resetThisTimeClose();
  }
}

}  // namespace
}  // namespace dungeonstest
