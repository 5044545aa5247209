// The window makers the game's folders register with the window host: every
// window type that has a panel has exactly one maker (or, for types 9 and 13,
// an opener), which makes the panel class of that type, given its window
// type when it is a framed window. The union window adds itself once.
//
// In a tree whose window host is only a skeleton, the makers are checked as
// the folders list them; where the host works, each type is also opened
// through it.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <set>

#include "app/SettingPanel.h"
#include "app/installAppUiHooks.h"
#include "battle/installBattleUiHooks.h"
#include "data/GameConfigure.h"
#include "dungeons/Arena.h"
#include "dungeons/TimeBox.h"
#include "dungeons/installDungeonsUiHooks.h"
#include "events/ActivityPanel.h"
#include "events/AlertActivity.h"
#include "events/Businessman.h"
#include "events/DailyPanel.h"
#include "events/ExchangePanel.h"
#include "events/SuccessLog.h"
#include "events/installEventsUiHooks.h"
#include "guild/UnionCat.h"
#include "guild/UnionEngrave.h"
#include "guild/UnionPanel.h"
#include "guild/installGuildUiHooks.h"
#include "heroes/GuanXing.h"
#include "heroes/GuanXingRoom.h"
#include "heroes/PhalanxPanel.h"
#include "heroes/PlayerPanel.h"
#include "heroes/RecruitPanel.h"
#include "heroes/SacrificePanel.h"
#include "heroes/Weapon.h"
#include "heroes/installHeroesUiHooks.h"
#include "items/HammerPanel.h"
#include "items/ItemSynthesize.h"
#include "items/JewelBuy.h"
#include "items/JewelPanel.h"
#include "items/installItemsUiHooks.h"
#include "minigames/CashCowManager.h"
#include "minigames/FishReward.h"
#include "minigames/installMinigamesUiHooks.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "quest/TaskManager.h"
#include "quest/TaskPanel.h"
#include "quest/installQuestUiHooks.h"
#include "social/ChatPanel.h"
#include "social/ListenChatData.h"
#include "social/MailViewer.h"
#include "social/RankPanel.h"
#include "social/RewardPanel.h"
#include "social/SocialityPanel.h"
#include "social/installSocialUiHooks.h"
#include "tests/engine/input/MenuFixture.h"
#include "tests/support/ScopedVirtualClock.h"
#include "ui/GameHooks.h"
#include "world/Car.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/Intro.h"
#include "world/RoleManager.h"
#include "world/installWorldUiHooks.h"

namespace {

using gameui::Window;
using gameui::WindowComponent;

// What is expected of one window type. The first test checks the maker's panel against `isPanel`
// and `windowType`; the last opens the type through the host and finds the panel by `tag`.
struct Row {
  int type;
  const char* name;
  std::function<bool(VxNode*)> isPanel;
  // The window type a framed window takes; nothing for a plain layer.
  std::optional<int> windowType;
  // The tag the host gives it.
  int tag;
};

// Builds a check that accepts T or a class derived from it; a null node fails it.
template <class T>
std::function<bool(VxNode*)> is() {
  return [](VxNode* node) { return dynamic_cast<T*>(node) != nullptr; };
}

const std::vector<Row>& rows() {
  // Type 28 is the exception: it makes a RankPanel as type 21 does, and that panel carries window
  // type and tag 21, not 28. Types reached through an opener have no row here, because the rows
  // are compared with the makers lists as a whole. A new maker therefore needs a row of its own.
  static const std::vector<Row> table = {
      {2, "PlayerPanel", is<PlayerPanel>(), 2, 2},
      {4, "ItemSynthesize", is<ItemSynthesize>(), 4, 4},
      {5, "TaskPanel", is<TaskPanel>(), 5, 5},
      {6, "PhalanxPanel", is<PhalanxPanel>(), 6, 6},
      {7, "Weapon", is<Weapon>(), 7, 7},
      {8, "GuanXing", is<GuanXing>(), 8, 8},
      {10, "RecruitPanel", is<RecruitPanel>(), 10, 10},
      {11, "HammerPanel", is<HammerPanel>(), 11, 11},
      {12, "SacrificePanel", is<SacrificePanel>(), 12, 12},
      {14, "SettingPanel", is<SettingPanel>(), 14, 14},
      {15, "TimeBox", is<TimeBox>(), std::nullopt, 15},
      {16, "MailViewer", is<MailViewer>(), std::nullopt, 16},
      {17, "RewardPanel", is<RewardPanel>(), 17, 17},
      {19, "DailyPanel", is<DailyPanel>(), 19, 19},
      {20, "Businessman", is<Businessman>(), 20, 20},
      {21, "RankPanel", is<RankPanel>(), 21, 21},
      {22, "UnionEngrave", is<UnionEngrave>(), 22, 22},
      {23, "FishReward", is<FishReward>(), 23, 23},
      {24, "Car", is<Car>(), 24, 24},
      {25, "Arena", is<Arena>(), std::nullopt, 25},
      {26, "ExchangePanel", is<ExchangePanel>(), 26, 26},
      {27, "ActivityPanel", is<ActivityPanel>(), 27, 27},
      {28, "RankPanel", is<RankPanel>(), 21, 21},
      {30, "SocialityPanel", is<SocialityPanel>(), 30, 30},
      {31, "ChatPanel", is<ChatPanel>(), std::nullopt, 31},
      {32, "UnionCat", is<UnionCat>(), 32, 32},
      {33, "SuccessLog", is<SuccessLog>(), std::nullopt, 33},
      {35, "JewelPanel", is<JewelPanel>(), 35, 35},
      {38, "CashCowManager", is<CashCowManager>(), 38, 38},
      {39, "JewelBuy", is<JewelBuy>(), 39, 39},
      {41, "AlertActivity", is<AlertActivity>(), 41, 41},
  };
  return table;
}

// Runs the battle installer too, although battle has no list among the makers gathered in the
// first test.
void installAll() {
  installAppUiHooks();
  installWorldUiHooks();
  installBattleUiHooks();
  installQuestUiHooks();
  installItemsUiHooks();
  installHeroesUiHooks();
  installSocialUiHooks();
  installGuildUiHooks();
  installDungeonsUiHooks();
  installMinigamesUiHooks();
  installEventsUiHooks();
}

class WindowMakersTest : public vxtest::MenuFixture {
 protected:
  // The windows and their makers go first, while the layers, scene and managers they may have
  // touched still exist; the base fixture goes last.
  void TearDown() override {
    Window::stopAll();
    Window::clearPanelMakers();
    GameLayer::stopAll();
    Game::stopAll();
    ListenChatData::stop();
    // Opening windows stops the player and the quest and hides the tip.
    RoleManager::stopAll();
    TaskManager::stopAll();
    Intro::stopAll();
    GameConfigure::stopAll();
    MenuFixture::TearDown();
  }
};

// Reads the folders' lists directly and calls the makers itself, so it needs neither the
// installers nor a working window host.
TEST_F(WindowMakersTest, EachTypeWithAPanelHasOneMakerOfItsClass) {
  std::map<int, Window::PanelMaker> makers;
  for (const auto& list : {appWindowMakers(), worldWindowMakers(), questWindowMakers(), itemsWindowMakers(),
                           heroesWindowMakers(), socialWindowMakers(), guildWindowMakers(),
                           dungeonsWindowMakers(), minigamesWindowMakers(), eventsWindowMakers()}) {
    for (const auto& [type, maker] : list) {
      // emplace keeps the first maker and reports false when the type is already there, so a
      // duplicate fails by name and the test goes on with the first.
      EXPECT_TRUE(makers.emplace(type, maker).second) << "type " << type << " registered twice";
    }
  }
  std::set<int> expected;
  for (const Row& row : rows()) expected.insert(row.type);
  std::set<int> registered;
  for (const auto& [type, maker] : makers) registered.insert(type);
  // Comparing whole sets catches both mistakes: a maker without a row and a row without a maker.
  EXPECT_EQ(registered, expected);

  for (const Row& row : rows()) {
    SCOPED_TRACE(std::to_string(row.type) + " " + row.name);
    auto found = makers.find(row.type);
    // The set comparison has already reported the missing type; going on here only avoids calling
    // through end().
    if (found == makers.end()) continue;
    Ref<VxNode> panel = found->second();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(row.isPanel(panel.get()));
    // A maker only makes the panel; placing it is left to the host.
    EXPECT_EQ(panel->parent(), nullptr);
    auto* component = dynamic_cast<WindowComponent*>(panel.get());
    if (row.windowType) {
      // The pointer is used on the next line, so a panel that is not a framed window must end the
      // test here. For row 28 the type compared is 21.
      ASSERT_NE(component, nullptr);
      EXPECT_EQ(component->windowType(), *row.windowType);
    } else {
      EXPECT_EQ(component, nullptr);
      EXPECT_NE(dynamic_cast<VxLayer*>(panel.get()), nullptr);
    }
  }

  // The fate window is the size of the screen.
  Ref<VxNode> fate = makers.at(8)();
  EXPECT_EQ(fate->contentSize().width, kWidth);
  EXPECT_EQ(fate->contentSize().height, kHeight);
}

TEST_F(WindowMakersTest, TheUnionWindowAddsItselfOnceUntilItLeavesTheScene) {
  Ref<VxLayer> host = VxLayer::node();
  scene_->addChild(host);

  // The panel is owned by its host node, and instance() tells whether one is alive. The steps
  // below follow it through a second start, a removal and a new start.
  UnionPanel::startOn(host.get());
  UnionPanel* panel = UnionPanel::instance();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(host->getChildByTag(UnionPanel::kWindowType), panel);
  EXPECT_EQ(panel->zOrder(), 10);
  EXPECT_EQ(panel->windowType(), UnionPanel::kWindowType);

  UnionPanel::startOn(host.get());
  EXPECT_EQ(host->children()->count(), 1u);
  EXPECT_EQ(UnionPanel::instance(), panel);

  // The temporary Ref lasts until the end of this statement. After it `panel` may dangle, so the
  // checks below ask instance() and never use the old pointer.
  host->removeChild(Ref<VxNode>(panel), true);
  EXPECT_EQ(UnionPanel::instance(), nullptr);
  UnionPanel::startOn(host.get());
  // Only null is ruled out: a new panel could be given the old one's address, so comparing the two
  // pointers would prove nothing.
  ASSERT_NE(UnionPanel::instance(), nullptr);
  EXPECT_EQ(host->children()->count(), 1u);
  // Empties the host so that no instance is left; otherwise the null-host check below would see
  // this panel.
  host->removeAllChildrenWithCleanup(true);

  // Without a host nothing is made (it could never leave a scene).
  UnionPanel::startOn(nullptr);
  EXPECT_EQ(UnionPanel::instance(), nullptr);

  // A panel that never ran and is released is forgotten as well.
  Ref<VxNode> offstage = VxNode::node();
  // The parent is on no scene, so the panel never enters or leaves one, and only its release can
  // clear the instance.
  UnionPanel::startOn(offstage.get());
  ASSERT_NE(UnionPanel::instance(), nullptr);
  offstage->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(UnionPanel::instance(), nullptr);
}

TEST_F(WindowMakersTest, EveryTypeOpensThroughTheWindowHost) {
  // Type 2, the table's first row, serves as the probe: a host without a spec for it is the
  // skeleton, and the test is skipped before anything is installed.
  if (!Window::panelSpec(2)) GTEST_SKIP() << "the window host of this tree opens no window yet";
  // Time is moved by hand, which the delayed window at the end of the test relies on.
  ScopedVirtualClock clock;
  gameui::ScopedGameHooks hooks;
  installAll();
  Window* host = Window::shared();
  ASSERT_NE(host, nullptr);

  // Starts each type from an empty host. Without the reset a panel left by an earlier row could
  // satisfy the tag lookup: types 21 and 28 both leave a RankPanel under tag 21.
  auto open = [&](int type) {
    host->removeAllWindows();
    Window::endOpenWindow();
    return host->showWindow(type);
  };
  for (const Row& row : rows()) {
    SCOPED_TRACE(std::to_string(row.type) + " " + row.name);
    EXPECT_EQ(open(row.type), 1);
    // Looked up by the row's tag, not its type: after opening 28 the panel is found under 21.
    VxNode* panel = host->getChildByTag(row.tag);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(row.isPanel(panel));
  }
  EXPECT_EQ(open(UnionPanel::kWindowType), 1);
  EXPECT_NE(dynamic_cast<UnionPanel*>(host->getChildByTag(UnionPanel::kWindowType)), nullptr);
  // The result is 1 at once, but the panel is looked for only after the clock has moved 0.11
  // seconds and the main run loop has turned once.
  EXPECT_EQ(open(GuanXingRoom::kWindowType), 1);
  clock.advance(0.11);
  platform::RunLoop::main().runOnce();
  EXPECT_NE(dynamic_cast<GuanXingRoom*>(host->getChildByTag(GuanXingRoom::kWindowType)), nullptr);
  // Closes the last window while the virtual clock and the hooks still stand; both are locals and
  // end with the test body, before TearDown.
  host->removeAllWindows();
}

}  // namespace
