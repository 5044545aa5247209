// The activity window on the road, on the retina phone against the
// stand-in: a new character opens the daily window at once after entering
// the world; two seconds after play started the luck check finds the day's
// draws, closes that window and opens the activity window on the luck draw,
// its four fixed tabs first. The screen is kept as a picture under
// <build>/test-output/client-road/.

#include <cstdint>
#include <vector>

#include "events/ActivityEDLogin.h"
#include "events/ActivityPanel.h"
#include "events/DailyPanel.h"
#include "events/GameActivity.h"
#include "tests/client/ClientRoadFixture.h"
#include "ui/Window.h"

namespace {

class ActivityRoadTest : public vxtest::ClientRoadFixture {
 protected:
  ActivityRoadTest() {
    device_ = Idiom::Phone;
    luckCheckAtStart_ = true;
  }

  static ActivityEDLogin* activityRoadLuckDraw() {
    ActivityPanel* panel = ActivityPanel::shared();
    return panel ? dynamic_cast<ActivityEDLogin*>(panel->content()) : nullptr;
  }
};

TEST_F(ActivityRoadTest, TheLuckCheckOpensTheActivityWindowOverTheOpenWindowWhileDrawsRemain) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const double entered = now();
  ASSERT_GT(createAndEnter("活动少侠"), 0);
  ASSERT_EQ(gameui::Window::shared()->showWindow(DailyPanel::kWindowType), 1);
  ASSERT_EQ(ActivityPanel::shared(), nullptr);

  ASSERT_TRUE(pumpUntil([] {
    ActivityEDLogin* luck = activityRoadLuckDraw();
    return luck && luck->maxLuckDrawTime() > 0 && !luck->isEDLoginSend();
  }));
  EXPECT_GE(now() - entered, GameActivity::kStartCheckDelay);
  gameui::Window* host = gameui::Window::existing();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->getChildByTag(DailyPanel::kWindowType), nullptr) << "the open window was closed";
  ActivityPanel* panel = ActivityPanel::shared();
  EXPECT_EQ(host->getChildByTag(ActivityPanel::kWindowType), panel);
  EXPECT_EQ(panel->selectRecord(), ActivityPanel::kLuckDrawTab);
  std::vector<std::int64_t> ids;
  for (const Ref<ActivityTab>& tab : panel->tabsManager()->menuUIData()) ids.push_back(tab->activityId());
  ASSERT_GE(ids.size(), 4u);
  EXPECT_EQ(std::vector<std::int64_t>(ids.begin(), ids.begin() + 4),
            (std::vector<std::int64_t>{10001, 10002, 9999, 10000}));
  EXPECT_TRUE(panel->tabsManager()->menuUIData()[0]->isSelected());
  EXPECT_GT(activityRoadLuckDraw()->hasLuckDrawTime(), 0);
  advance(1.0);
  saveScreen("activity-1-luck-draw-at-start");
}

}  // namespace
