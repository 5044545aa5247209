// The daily window on the road, on the pad against the stand-in: a character
// whose story has reached chapter 2 and who has the chapter challenge's
// function opens the daily window (as the HUD's daily button does), which
// asks the stand-in for the day's activities and shows the first tab with
// their statuses; the chapter challenge's go button closes the window and
// takes him to the challenge map, whose back button brings him to town,
// where the window opens again and asks again. The screens are kept as
// pictures under <build>/test-output/client-road/.

#include <boost/json/object.hpp>

#include "data/GameConfigure.h"
#include "dungeons/TimeBox.h"
#include "engine/input/VxMenu.h"
#include "events/DailyItem.h"
#include "events/DailyPanel.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/ArenaActions.h"
#include "tools/standin/RecordJson.h"
#include "ui/Window.h"

namespace {

class DailyRoadTest : public vxtest::ClientRoadFixture {
 protected:
  static CGPoint dailyRoadCentre(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  static DailyPanel* dailyRoadWindow() {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<DailyPanel*>(host->getChildByTag(DailyPanel::kWindowType)) : nullptr;
  }
  // The window open with the stand-in's answer stored and its first tab built.
  static DailyPanel* dailyRoadAnswered() {
    DailyPanel* panel = dailyRoadWindow();
    return panel && DailyPanel::hasActivityInfo() && panel->tabContent(1) ? panel : nullptr;
  }
  static TimeBox* dailyRoadChallenge() {
    TimeBox* box = TimeBox::existing();
    return box && box->parent() && !box->isSend() ? box : nullptr;
  }
};

TEST_F(DailyRoadTest, AChallengeRowTakesThePlayerToTheChallengeAndBackToTown) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("日常少侠");
  ASSERT_GT(characterId, 0);
  advance(1.5);
  // Chapter 2 and the chapter challenge's function (8), on the stand-in and
  // in the record the client holds.
  constexpr std::int64_t kChallengeFunction = 1 << 8;
  ASSERT_TRUE(servers_.world().editRecord(characterId, [](boost::json::object& r) {
    boost::json::object& player = standin::jsonObject(r, "player");
    player["chapter"] = 2;
    player["funcs"] = standin::jsonField(player, "funcs") | kChallengeFunction;
  }));
  platform::Dict player = GameConfigure::shared().getPlayerInfo();
  player["chapter"] = 2;
  player["funcs"] = platform::int64Value(platform::get(player, "funcs")) | kChallengeFunction;
  GameConfigure::shared().updatePlayerInfo(player);
  ASSERT_TRUE(GameConfigure::shared().checkPlayerFunction(8));

  ASSERT_EQ(gameui::Window::shared()->showWindow(DailyPanel::kWindowType), 1);
  ASSERT_TRUE(pumpUntil([] { return dailyRoadAnswered() != nullptr; }));
  DailyPanel* panel = dailyRoadAnswered();
  // The sample world's first tab: the challenge, the arena and the abyss.
  std::vector<int> kinds;
  for (DailyItem* row : panel->rows(1)) kinds.push_back(row->type());
  EXPECT_EQ(kinds, (std::vector<int>{DailyItem::kChapterChallenge, DailyItem::kArena, DailyItem::kAbyss}));
  EXPECT_EQ(platform::intValue(platform::get(DailyPanel::activityInfo(), "arena")),
            static_cast<int>(standin::ArenaActions::kArenaChallenges));
  advance(1.0);
  saveScreen("daily-1-window");

  DailyItem* challenge = panel->rows(1).front();
  ASSERT_TRUE(challenge->isOpen());
  ASSERT_NE(challenge->button(), nullptr);
  ASSERT_EQ(challenge->button()->tag(), DailyItem::kGoTag);
  tap(dailyRoadCentre(challenge->button()));
  ASSERT_TRUE(pumpUntil([this] {
    return dailyRoadWindow() == nullptr && mapShown(TimeBox::kMapId) && dailyRoadChallenge() &&
           dailyRoadChallenge()->bossNpc().size() == 3;
  }));
  EXPECT_FALSE(DailyPanel::hasActivityInfo());
  advance(1.5);
  saveScreen("daily-2-challenge");

  // The back button leaves for the town, where the window asks again.
  TimeBox* box = dailyRoadChallenge();
  VxNode* back = box->menu() ? box->menu()->getChildByTag(TimeBox::kBackTag) : nullptr;
  ASSERT_NE(back, nullptr);
  tap(dailyRoadCentre(back));
  ASSERT_TRUE(pumpUntil([this] { return mapShown(1) && TimeBox::existing() == nullptr; }));
  advance(1.0);
  ASSERT_EQ(gameui::Window::shared()->showWindow(DailyPanel::kWindowType), 1);
  ASSERT_TRUE(pumpUntil([] { return dailyRoadAnswered() != nullptr; }));
  advance(1.0);
  saveScreen("daily-3-back-in-town");
  gameui::Window::shared()->removeWindow(DailyPanel::kWindowType);
  advance(0.5);
}

}  // namespace
