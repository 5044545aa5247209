// The rankings window against the stand-in servers in this process: window
// 28 opened through the window host shows the stand-in's arena ranking with
// the character's own rank, pages through the "more" row to the tenth page
// and no further; another tab starts again at its first page; a window left
// before its reply lets the reply go and a new one works.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "data/GameConnectionHelper.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "social/RankPanel.h"
#include "social/installSocialUiHooks.h"
#include "tests/net/StandinLinkFixture.h"
#include "tests/ui/OverlayFixture.h"
#include "tools/standin/RankActions.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"

namespace {

constexpr double kRankStandinBound = 10.0;

class RankPanelStandinTest : public vxtest::OverlayFixture {
 protected:
  RankPanelStandinTest() { bundleResources_ = true; }

  void SetUp() override {
    OverlayFixture::SetUp();
    if (HasFatalFailure()) return;
    standin_.emplace(std::initializer_list<std::string_view>{kConnPost_getPlayerInfo}, kRankStandinBound);
    ASSERT_TRUE(standin_->enterNewPlayer("rank", "榜上客", 2));
    start(Idiom::Pad);
    gameui::Window::setPanelMakers(socialWindowMakers());
  }
  void TearDown() override {
    gameui::Window::stopAll();
    gameui::Window::clearPanelMakers();
    gameui::ShowItem::stopAll();
    GameConnectionHelper::stopAll();
    if (standin_) standin_->finish();
    OverlayFixture::TearDown();
  }

  RankPanel* window() const {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<RankPanel*>(host->getChildByTag(RankPanel::kWindowType)) : nullptr;
  }
  RankPanel* openWindow(int type) {
    gameui::Window::shared()->showWindow(type, true);
    for (int n = 0; n < 400 && !window(); ++n) step();
    advance(0.2);
    return window();
  }
  // Turns the loop and the scene until the window's page has come.
  bool awaitPage(RankPanel* panel) {
    for (int n = 0; n < 400 && panel->isSend(); ++n) {
      platform::RunLoop::main().runUntil([panel] { return !panel->isSend(); }, 0.025);
      step();
    }
    return !panel->isSend();
  }

  // The page requests still waiting for their reply (the only requests
  // here that carry an argument).
  static std::size_t pageRequests() {
    std::size_t n = 0;
    for (const Ref<GameConnectionRequest>& request : GameConnectionRequest::liveRequests()) {
      if (request->args()) ++n;
    }
    return n;
  }

  std::optional<gamelinktest::StandinLink> standin_;
};

TEST_F(RankPanelStandinTest, TheArenaWindowPagesThroughTheStandinsRankingToTheTenthPage) {
  RankPanel* panel = openWindow(RankPanel::kOtherWindowType);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(awaitPage(panel));
  ASSERT_EQ(panel->rankItems().size(), 10u);
  EXPECT_TRUE(panel->tab(RankPanel::kArenaRank)->isSelected());
  // A new character of level 1 stands behind the made-up players above it,
  // beyond the pages shown.
  EXPECT_GT(std::stoi(panel->rankLabel()->string()), 100);
  EXPECT_EQ(panel->rankItems().front()->texts().at(0), "1");
  EXPECT_GE(panel->rankItems().front()->tag(), standin::kFirstGeneratedRankId);

  for (int page = 2; page <= 10; ++page) {
    ASSERT_TRUE(panel->moreButton()->visible()) << page;
    panel->loadWithType();
    ASSERT_TRUE(awaitPage(panel)) << page;
  }
  EXPECT_EQ(panel->rankItems().size(), 100u);
  EXPECT_EQ(panel->rankItems().back()->texts().at(0), "100");
  EXPECT_FALSE(panel->moreButton()->visible());

  // The level tab starts again at page 1, with the value column's titles.
  panel->selectedEvent(panel->tabList(), panel->tab(RankPanel::kLevelRank));
  ASSERT_TRUE(awaitPage(panel));
  EXPECT_EQ(panel->rankItems().size(), 10u);
  EXPECT_EQ(panel->currentPageCount(), 2);
  EXPECT_EQ(panel->rankItems().front()->texts().at(3), "剑客");
  EXPECT_EQ(panel->mineLabel()->string(), "1");
}

TEST_F(RankPanelStandinTest, AWindowLeftBeforeItsReplyLetsItGoAndTheNextOneWorks) {
  gameui::Window::shared()->showWindow(RankPanel::kWindowType, true);
  for (int n = 0; n < 400 && !window(); ++n) step();
  ASSERT_NE(window(), nullptr);
  ASSERT_TRUE(window()->isSend());
  ASSERT_EQ(pageRequests(), 1u);
  gameui::Window::shared()->removeAllWindows();
  EXPECT_EQ(window(), nullptr);
  // The reply comes to nobody.
  for (const Ref<GameConnectionRequest>& request : GameConnectionRequest::liveRequests()) {
    if (request->args()) {
      EXPECT_EQ(request->target(), nullptr);
    }
  }
  platform::RunLoop::main().runUntil([] { return pageRequests() == 0; }, kRankStandinBound);
  EXPECT_EQ(pageRequests(), 0u);
  advance(0.5);

  RankPanel* panel = openWindow(RankPanel::kWindowType);
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(awaitPage(panel));
  EXPECT_EQ(panel->rankItems().size(), 10u);
  // The page of no kind is the level ranking, under its highlighted tab.
  EXPECT_TRUE(panel->tab(RankPanel::kLevelRank)->isSelected());
}

}  // namespace
