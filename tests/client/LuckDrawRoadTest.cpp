// The luck draw on the road, on the pad against the stand-in: two seconds
// after play starts the luck check finds the day's draws and opens the
// activity window on the luck draw; the player turns three cards, each
// answered by the stand-in with its reward, the last with all nine cards, so
// the others turn veiled and the window closes by itself. The stand-in's
// record holds the day's three draws and the client's record the goods. The
// screens are kept as pictures under <build>/test-output/client-road/.

#include <boost/json/object.hpp>

#include "data/GameConfigure.h"
#include "events/ActivityEDLogin.h"
#include "events/ActivityPanel.h"
#include "tests/client/ClientRoadFixture.h"
#include "tools/standin/LuckDraw.h"
#include "tools/standin/RecordJson.h"
#include "ui/Window.h"

namespace {

class LuckDrawRoadTest : public vxtest::ClientRoadFixture {
 protected:
  LuckDrawRoadTest() { luckCheckAtStart_ = true; }

  static ActivityEDLogin* luckRoadLayer() {
    ActivityPanel* panel = ActivityPanel::shared();
    return panel ? dynamic_cast<ActivityEDLogin*>(panel->content()) : nullptr;
  }
  // The layer with its enter reply in and no draw awaited.
  static ActivityEDLogin* luckRoadReady() {
    ActivityEDLogin* luck = luckRoadLayer();
    return luck && luck->maxLuckDrawTime() > 0 && !luck->isEDLoginSend() ? luck : nullptr;
  }
};

TEST_F(LuckDrawRoadTest, TheWindowOpensAtPlaysStartAndThreeCardsAreDrawn) {
  ASSERT_NO_FATAL_FAILURE(toStartScreen());
  const std::int32_t characterId = createAndEnter("抽奖少侠");
  ASSERT_GT(characterId, 0);
  ASSERT_TRUE(pumpUntil([] { return luckRoadReady() != nullptr; }));
  ActivityEDLogin* luck = luckRoadReady();
  EXPECT_EQ(luck->maxLuckDrawTime(), standin::kLuckDrawsPerDay);
  EXPECT_EQ(luck->hasLuckDrawTime(), standin::kLuckDrawsPerDay);
  EXPECT_TRUE(luck->touchBlocked());
  advance(1.0);
  saveScreen("luck-draw-1-open");

  const int positions[] = {1, 5, 9};
  for (int n = 0; n < 3; ++n) {
    luck = luckRoadReady();
    ASSERT_NE(luck, nullptr) << n;
    VxSimpleButton* button = luck->cardButton(positions[n]);
    ASSERT_NE(button, nullptr);
    const CGSize size = button->contentSize();
    tap(button->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2}));
    if (n < 2) {
      ASSERT_TRUE(pumpUntil([&] {
        ActivityEDLogin* now = luckRoadLayer();
        return now && !now->isEDLoginSend() && now->hasLuckDrawTime() == standin::kLuckDrawsPerDay - n - 1;
      }));
      advance(0.6);
      EXPECT_FALSE(luckRoadLayer()->card(positions[n])->isPlayFlipx());
    }
  }
  // The last reply lists all nine: 2 s later the others turn, veiled.
  ASSERT_TRUE(pumpUntil([] {
    ActivityEDLogin* now = luckRoadLayer();
    return now && !now->isEDLoginSend() && now->hasLuckDrawTime() == 0;
  }));
  advance(2.5);
  luck = luckRoadLayer();
  ASSERT_NE(luck, nullptr);
  for (int index = 1; index <= ActivityEDLogin::kCards; ++index) {
    const bool drawn = index == 1 || index == 5 || index == 9;
    EXPECT_EQ(luck->card(index)->frontsp()->getChildByTag(PockerFace::kVeilTag) != nullptr, !drawn) << index;
  }
  saveScreen("luck-draw-2-revealed");
  // And 2 s after the reveal the window closes.
  ASSERT_TRUE(pumpUntil([] { return ActivityPanel::shared() == nullptr; }, 30));

  std::int64_t picked = -1;
  ASSERT_TRUE(servers_.world().editRecord(characterId, [&picked](boost::json::object& r) {
    const boost::json::object& day = standin::jsonObject(r, "luck");
    const auto list = day.find("picked");
    picked = list != day.end() && list->value().is_array()
                 ? static_cast<std::int64_t>(list->value().as_array().size())
                 : -1;
  }));
  EXPECT_EQ(picked, 3);
}

}  // namespace
