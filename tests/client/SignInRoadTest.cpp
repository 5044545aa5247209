// The sign-in calendar on the road, on the pad against the stand-in: a new
// character opens the activity window on the calendar's tab, which asks the
// stand-in for the days signed and shows day 1 to sign; pressing it signs,
// the reply stamps the day and the "update" push brings the day's silver
// into the record and a toast. A day later by the stand-in's day setting,
// day 2 is the one to sign. The screens are kept as pictures under
// <build>/test-output/client-road/.

#include <algorithm>
#include <functional>
#include <vector>

#include <boost/json/object.hpp>

#include "data/GameConfigure.h"
#include "engine/support/VxArray.h"
#include "events/ActivityEDcheck.h"
#include "events/ActivityEDcheckCell.h"
#include "events/ActivityPanel.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"

namespace {

class SignInRoadTest : public vxtest::ClientRoadFixture {
 protected:
  void TearDown() override {
    standin::setDayOffset(0);
    ClientRoadFixture::TearDown();
  }
  static ActivityPanel* signInRoadWindow() {
    gameui::Window* host = gameui::Window::existing();
    return host ? dynamic_cast<ActivityPanel*>(host->getChildByTag(ActivityPanel::kWindowType)) : nullptr;
  }
  // The calendar shown with its list built.
  static ActivityEDcheck* signInRoadCalendar() {
    ActivityPanel* panel = signInRoadWindow();
    auto* calendar = panel ? dynamic_cast<ActivityEDcheck*>(panel->content()) : nullptr;
    return calendar && calendar->getChildByTag(ActivityEDcheck::kListTag) ? calendar : nullptr;
  }
  // The list's cells, day 1 first.
  static std::vector<ActivityEDcheckCell*> signInRoadCells() {
    std::vector<ActivityEDcheckCell*> cells;
    ActivityEDcheck* calendar = signInRoadCalendar();
    VxNode* list = calendar ? calendar->getChildByTag(ActivityEDcheck::kListTag) : nullptr;
    std::function<void(VxNode*)> walk = [&](VxNode* node) {
      if (auto* cell = dynamic_cast<ActivityEDcheckCell*>(node)) cells.push_back(cell);
      for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i)
        walk(static_cast<VxNode*>(node->children()->objectAtIndex(i)));
    };
    if (list) walk(list);
    std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->day() < b->day(); });
    return cells;
  }
  static VxSimpleButton* signInRoadButton(ActivityEDcheckCell* cell) {
    std::function<VxSimpleButton*(VxNode*)> find = [&](VxNode* node) -> VxSimpleButton* {
      if (auto* button = dynamic_cast<VxSimpleButton*>(node)) return button;
      for (std::uint32_t i = 0; node->children() && i < node->children()->count(); ++i)
        if (VxSimpleButton* b = find(static_cast<VxNode*>(node->children()->objectAtIndex(i)))) return b;
      return nullptr;
    };
    return find(cell);
  }
  static CGPoint centreOf(VxNode* node) {
    const CGSize size = node->contentSize();
    return node->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2});
  }
  void openCalendar() {
    if (!signInRoadWindow()) {
      ASSERT_EQ(gameui::Window::shared()->showWindow(ActivityPanel::kWindowType), 1);
    }
    ASSERT_TRUE(pumpUntil([] { return signInRoadWindow() != nullptr; }));
    signInRoadWindow()->doSelectMenu(ActivityPanel::kSignInTab);
    ASSERT_TRUE(pumpUntil([] { return signInRoadCells().size() == 14; }));
    advance(1.0);
  }
};

TEST_F(SignInRoadTest, ACharacterSignsDayOneAndTheNextDayDayTwo) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("签到少侠");
  ASSERT_GT(characterId, 0);
  advance(3.0);
  ASSERT_NO_FATAL_FAILURE(openCalendar());
  saveScreen("signin-1-calendar");
  std::vector<ActivityEDcheckCell*> cells = signInRoadCells();
  ASSERT_TRUE(signInRoadButton(cells[0])->isEnabled()) << "day 1 to sign";
  EXPECT_FALSE(signInRoadButton(cells[1])->isEnabled());

  const std::int64_t silver = GameConfigure::shared().getPlayerMoney();
  tap(centreOf(signInRoadButton(cells[0])));
  ASSERT_TRUE(pumpUntil([] {
    const std::vector<ActivityEDcheckCell*> now = signInRoadCells();
    return now.size() == 14 && now[0]->status() == ActivityEDcheckCell::kSigned &&
           !signInRoadButton(now[0])->visible();
  })) << signInRoadCells().size()
      << " " << (signInRoadCells().empty() ? -1 : signInRoadCells()[0]->status());
  ASSERT_TRUE(pumpUntil([silver] { return GameConfigure::shared().getPlayerMoney() == silver + 1000; }));
  std::int64_t finish = -1;
  ASSERT_TRUE(servers_.world().editRecord(characterId, [&finish](boost::json::object& r) {
    finish = standin::jsonField(standin::jsonObject(r, "daySign"), "finish");
  }));
  EXPECT_EQ(finish, 1);
  advance(0.5);
  saveScreen("signin-2-signed");

  // The next day: day 2 is the one to sign.
  gameui::Window::shared()->removeWindow(ActivityPanel::kWindowType);
  ASSERT_TRUE(pumpUntil([] { return signInRoadWindow() == nullptr; }));
  standin::setDayOffset(1);
  ASSERT_NO_FATAL_FAILURE(openCalendar());
  cells = signInRoadCells();
  EXPECT_FALSE(signInRoadButton(cells[0])->visible()) << "day 1 stamped";
  EXPECT_TRUE(signInRoadButton(cells[1])->isEnabled()) << "day 2 to sign";
  saveScreen("signin-3-next-day");
  gameui::Window::shared()->removeWindow(ActivityPanel::kWindowType);
  advance(0.5);
}

}  // namespace
