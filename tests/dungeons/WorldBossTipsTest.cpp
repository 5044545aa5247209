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

}  // namespace
}  // namespace dungeonstest
