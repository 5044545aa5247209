// The food hall: its texts (bonus names, countdown, price), and the hall on
// the scene from choosing to the full bowl against fake "foodEat" replies,
// with the application's pictures.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "data/GameDB.h"
#include "minigames/EatFoot.h"
#include "platform/foundation/Strings.h"
#include "tests/minigames/EatFootFixture.h"
#include "ui/GameMoney.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"

namespace {

// The name is looked up without regard to case, so "atk:7" finds the same entry as "ATK". A "_P"
// ending turns the value into a percentage under the plain attribute's name (HIT_P is named by the
// hit entry), unless the whole code has an entry of its own: hurt_p keeps that name and its bare
// number.
TEST(EatFootTexts, ABonusIsNamedFromTheAttributeTableAndAPercentCodeShowsPercent) {
  const struct {
    const char* bonus;
    const char* name;
    const char* value;
  } cases[] = {
      {"ATK:50", "config_property_atk", "50"},
      {"atk:7", "config_property_atk", "7"},
      {"HIT_P:5", "config_property_hit", "5%"},
      {"hurt_p:12", "config_property_hurt_p", "12"},  // a code of its own, shown as it is
      {"addHp_p:3", "config_property_addHp_p", "3"},
  };
  for (const auto& c : cases) {
    const auto [name, value] = EatFoot::describeBonus(c.bonus);
    // The localized text is a row of fields parted by '|', and the second field is the name a
    // player reads. Taking it from the table keeps the test independent of the language in use.
    const std::string expected = platform::split(gameui::localizedText(c.name), '|').at(1);
    EXPECT_EQ(name, expected) << c.bonus;
    EXPECT_EQ(value, c.value) << c.bonus;
  }
  // A code nothing names shows the code itself.
  EXPECT_EQ(EatFoot::describeBonus("XYZ:4"), (std::pair<std::string, std::string>{"XYZ", "4"}));
  // With no entry for either form the name keeps its "_P", yet the value still gains the percent
  // sign.
  EXPECT_EQ(EatFoot::describeBonus("XYZ_P:4"), (std::pair<std::string, std::string>{"XYZ_P", "4%"}));
  EXPECT_EQ(EatFoot::splitBonuses("ATK:50|HIT_P:5"), (std::vector<std::string>{"ATK:50", "HIT_P:5"}));
  // Empty pieces are dropped: neither an empty text nor a lone separator may yield a blank bonus,
  // which would cost the player a tap with nothing to show.
  EXPECT_TRUE(EatFoot::splitBonuses("").empty());
  EXPECT_TRUE(EatFoot::splitBonuses("|").empty());
}

TEST(EatFootTexts, TheCountdownShowsHoursAndMinutesOnlyWhenThereAreAnyAndSecondsInTwoDigits) {
  // The expected text is put together from the same localized pieces as the real one, so the cases
  // check which units appear and how they are padded, not the wording.
  const auto expected = [](const std::string& parts) {
    return gameui::localizedFormat("eatfood_time", {parts});
  };
  const auto hours = [](long long n) { return gameui::localizedFormat("config_hour", {n}); };
  const auto minutes = [](long long n) { return gameui::localizedFormat("config_minute", {n}); };
  const auto seconds = [](const char* n) {
    return gameui::localizedFormat("config_second", {std::string(n)});
  };
  // 3725 = 1 x 3600 + 2 x 60 + 5, and the 5 is padded to "05". On the full hour the zero minutes
  // stay because an hour stands before them; below an hour the hour part goes, and below a minute
  // both go.
  EXPECT_EQ(EatFoot::countdownText(3725), expected(hours(1) + minutes(2) + seconds("05")));
  EXPECT_EQ(EatFoot::countdownText(3600), expected(hours(1) + minutes(0) + seconds("00")));
  EXPECT_EQ(EatFoot::countdownText(59), expected(seconds("59")));
  EXPECT_EQ(EatFoot::countdownText(61), expected(minutes(1) + seconds("01")));
}

TEST(EatFootTexts, TheIngotPriceIsTheLargerOfTheTwo) {
  EXPECT_EQ(EatFoot::ingotPrice(platform::Dict{{"coin2", 50}, {"coin3", 80}}), 80);
  // coin3 comes as text here and must still be compared as a number. A dish with neither price
  // costs 0.
  EXPECT_EQ(EatFoot::ingotPrice(platform::Dict{{"coin2", 90}, {"coin3", "80"}}), 90);
  EXPECT_EQ(EatFoot::ingotPrice(platform::Dict{}), 0);
}

class EatFootTest : public eatfoottest::EatFootFixture {
 protected:
  // A fatal failure in the base SetUp returns from that function alone, so it has to be asked for
  // here before the screen is started on a half-built fixture.
  void SetUp() override {
    EatFootFixture::SetUp();
    if (HasFatalFailure()) return;
    start(Idiom::Pad);
  }
};

TEST_F(EatFootTest, DishesFollowTheStoredOrderAndTheInfoBoxShowsTheLargerIngotPrice) {
  enterHallRecord(40, 40, 2);
  EatFoot* hall = openHall();
  ASSERT_NE(hall, nullptr);
  // This has to stop the test when the count is wrong, since the next lines index into the list.
  ASSERT_EQ(hall->foots().size(), 3u);
  EXPECT_EQ(platform::intValue(platform::get(hall->foots()[0], "id")), 3);
  EXPECT_EQ(platform::intValue(platform::get(hall->foots()[1], "id")), 1);
  ASSERT_NE(hall->pager(), nullptr);
  EXPECT_EQ(hall->pager()->totalScreens(), 3);
  const std::vector<std::string> info = labelsIn(hall->footInfo());
  EXPECT_NE(std::find(info.begin(), info.end(), gameui::localizedFormat("eatfood_yuanbao", {80LL})),
            info.end());
  EXPECT_NE(std::find(info.begin(), info.end(), gameui::localizedFormat("eatfood_roll", {std::string("2")})),
            info.end());
  EXPECT_EQ(labelText(hall->getChildByTag(EatFoot::kTicketCountTag)), "2");
  // Swiping back to the page already chosen keeps the box; another page
  // makes a new one.
  VxNode* box = hall->footInfo();
  // The pager's report of a page is called directly, in place of a swipe. The box is compared by
  // pointer, so a box rebuilt with the same texts would fail the first check.
  hall->scrollLayer(hall->pager(), 0);
  EXPECT_EQ(hall->footInfo(), box);
  hall->scrollLayer(hall->pager(), 2);
  EXPECT_EQ(hall->selectIndex(), 2);
  EXPECT_NE(hall->footInfo(), box);
}

// Both ingot kinds are added up against the price: 40 + 39 = 79 falls one short of 80 and nothing
// is sent, while 40 + 40 just covers it. Tickets are counted against the price of the dish on the
// current page, so one ticket fails on page 0 and is enough on page 1.
TEST_F(EatFootTest, APayButtonDoesNothingWithoutEnoughIngotsOrTickets) {
  struct Case {
    const char* what;
    std::int64_t coin2, coin3;
    std::int32_t tickets;
    int page;
    int button;
    bool sent;
    // The "t" of the request tells how the dish is paid: 2 for ingots, 1 for tickets. It is 0 in
    // the rows where no request is expected.
    int t;
  };
  const std::vector<Case> cases{
      {"79 ingots for 80", 40, 39, 0, 0, EatFoot::kPayIngotsTag, false, 0},
      {"80 ingots for 80", 40, 40, 0, 0, EatFoot::kPayIngotsTag, true, 2},
      {"one ticket for two", 0, 0, 1, 0, EatFoot::kPayTicketsTag, false, 0},
      {"two tickets for two", 0, 0, 2, 0, EatFoot::kPayTicketsTag, true, 1},
      {"the second page's dish for its one ticket", 0, 0, 1, 1, EatFoot::kPayTicketsTag, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row needs a hall built from its own record, so the one left by the row before is closed
    // first, and the earlier writes are cleared so that foodEats() finds just this row's request.
    EatFoot::hide();
    socket_.writes.clear();
    enterHallRecord(c.coin2, c.coin3, c.tickets);
    EatFoot* hall = openHall();
    ASSERT_NE(hall, nullptr);
    hall->scrollLayer(hall->pager(), c.page);
    press(hall, c.button);
    const std::vector<platform::Value> eats = foodEats();
    if (!c.sent) {
      EXPECT_TRUE(eats.empty());
      EXPECT_EQ(hall->stage(), EatFoot::Stage::Choosing);
      continue;
    }
    ASSERT_EQ(eats.size(), 1u);
    EXPECT_EQ(platform::intValue(platform::get(eats[0], "t")), c.t);
    EXPECT_EQ(platform::intValue(platform::get(eats[0], "id")),
              platform::intValue(platform::get(hall->foots()[static_cast<std::size_t>(c.page)], "id")));
    // Sending the order already takes the pager and the countdown away and puts the dish button in
    // place, before a reply has come.
    EXPECT_EQ(hall->stage(), EatFoot::Stage::Ordered);
    EXPECT_EQ(hall->pager(), nullptr);
    EXPECT_EQ(hall->countdown(), nullptr);
    EXPECT_NE(hall->dishButton(), nullptr);
  }
}

TEST_F(EatFootTest, EachTapRevealsOneBonusThenTheBowlTheSummaryAndTheQuitButton) {
  enterHallRecord(40, 40, 2);
  EatFoot* hall = openHall();
  ASSERT_NE(hall, nullptr);
  press(hall, EatFoot::kPayTicketsTag);
  // The buff text carries two bonuses, so the meal takes two taps. delIids names the item entry
  // that was used up, which is why the ticket count drops from 2 to 0 below.
  answer(R"({"s": 1, "f": "foodEat", "d": {"coin1": 500, "coin2": 40, "coin3": 40, "delIids": [1],
      "buff": [{"id": 3, "t": 1, "et": 1007200, "buff": "ATK:50|HIT_P:5"}]}})");
  ASSERT_EQ(hall->stage(), EatFoot::Stage::Eating);
  EXPECT_TRUE(hall->canTouch());
  // The reply is in the record: the buff and the tickets used.
  EXPECT_EQ(platform::stringValue(platform::get(GameConfigure::shared().getPlayerBuffByType(1), "buff")),
            "ATK:50|HIT_P:5");
  EXPECT_EQ(GameConfigure::shared().getPlayerItemCountByIid(EatFoot::kTicketItemId), 0);

  hall->doTouchFoot(nullptr);
  EXPECT_EQ(hall->touchCount(), 1);
  const auto atk = EatFoot::describeBonus("ATK:50");
  EXPECT_EQ(labelText(hall->getChildByTag(EatFoot::kHitTagBase)), atk.first + " +50");
  // A tap while the line floats does nothing.
  hall->doTouchFoot(nullptr);
  EXPECT_EQ(hall->touchCount(), 1);
  // A little over a second lets the floating line finish and leave. Each line has its own tag,
  // kHitTagBase plus the bonus's index, so the second is looked for at + 1.
  advance(1.1);
  EXPECT_EQ(hall->getChildByTag(EatFoot::kHitTagBase), nullptr);
  hall->doTouchFoot(nullptr);
  EXPECT_EQ(labelText(hall->getChildByTag(EatFoot::kHitTagBase + 1)),
            EatFoot::describeBonus("HIT_P:5").first + " +5%");
  EXPECT_EQ(hall->dishButton(), nullptr);  // the bowl stands in its place
  advance(1.1);
  EXPECT_EQ(hall->stage(), EatFoot::Stage::Full);
  VxNode* summary = hall->getChildByTag(EatFoot::kBoxTag);
  ASSERT_NE(summary, nullptr);
  EXPECT_NEAR(summary->contentSize().height, 110, 1);  // 25 n + 60 for two bonuses
  const std::vector<std::string> lines = labelsIn(summary);
  // Two bonuses give three labels: one for each, and one more that does not depend on them.
  EXPECT_EQ(lines.size(), 3u);
}

// Paid: the currency boxes at the top show what the reply left, each kind in
// its own box.
TEST_F(EatFootTest, TheCurrencyBoxesShowWhatIsLeftOnceTheDishIsPaid) {
  // 130 ingots stand against a price of 80. The reply holds the amounts left, not the amounts
  // spent: 50 + 0 remain, and each box must take its own figure.
  enterHallRecord(100, 30, 0);
  EatFoot* hall = openHall();
  ASSERT_NE(hall, nullptr);
  const auto shown = [hall](int tag) {
    auto* box = dynamic_cast<gameui::GameMoney*>(hall->getChildByTag(tag));
    // A missing box gives -1, so that it cannot pass for a box showing 0, which is a value
    // expected below.
    return box ? box->moneyValue() : -1;
  };
  EXPECT_EQ(shown(EatFoot::kIngotTag), 100);
  EXPECT_EQ(shown(EatFoot::kGiftIngotTag), 30);
  press(hall, EatFoot::kPayIngotsTag);
  answer(R"({"s": 1, "f": "foodEat", "d": {"coin1": 700, "coin2": 50, "coin3": 0,
      "buff": [{"id": 3, "t": 1, "et": 1007200, "buff": "ATK:50"}]}})");
  ASSERT_EQ(hall->stage(), EatFoot::Stage::Eating);
  EXPECT_EQ(shown(EatFoot::kIngotTag), 50);
  EXPECT_EQ(shown(EatFoot::kGiftIngotTag), 0);
  EXPECT_EQ(shown(EatFoot::kSilverTag), 700);
}

TEST_F(EatFootTest, ARefusedOrderGoesBackToChoosingAndABuffWithoutBonusesEndsTheMealAtOnce) {
  enterHallRecord(100, 0, 0);
  EatFoot* hall = openHall();
  ASSERT_NE(hall, nullptr);
  press(hall, EatFoot::kPayIngotsTag);
  ASSERT_EQ(hall->stage(), EatFoot::Stage::Ordered);
  answer(R"({"s": 0, "f": "foodEat", "m": 11})");
  // A refusal has to rebuild all that the order took away: pager, info box, ticket and pay
  // buttons, with the dish button gone again. Paying once more afterwards shows that the hall is
  // usable and not stuck in the order.
  EXPECT_EQ(hall->stage(), EatFoot::Stage::Choosing);
  EXPECT_NE(hall->pager(), nullptr);
  EXPECT_NE(hall->footInfo(), nullptr);
  EXPECT_EQ(hall->dishButton(), nullptr);
  EXPECT_NE(hall->getChildByTag(EatFoot::kTicketTag), nullptr);
  ASSERT_NE(hall->getChildByTag(EatFoot::kPayIngotsTag), nullptr);
  EXPECT_TRUE(hall->getChildByTag(EatFoot::kPayIngotsTag)->visible());

  press(hall, EatFoot::kPayIngotsTag);
  answer(
      R"({"s": 1, "f": "foodEat", "d": {"coin2": 20, "buff": [{"id": 3, "t": 1, "et": 1007200, "buff": ""}]}})");
  // With no bonus to reveal there is nothing to tap, so the reply leads straight to the summary,
  // whose height is 25 x 0 + 60 = 60.
  EXPECT_EQ(hall->stage(), EatFoot::Stage::Full);
  ASSERT_NE(hall->getChildByTag(EatFoot::kBoxTag), nullptr);
  EXPECT_NEAR(hall->getChildByTag(EatFoot::kBoxTag)->contentSize().height, 60, 1);
  // A success without a buff list ends the same way.
  EatFoot::hide();
  enterHallRecord(100, 0, 0);
  hall = openHall();
  press(hall, EatFoot::kPayIngotsTag);
  answer(R"({"s": 1, "f": "foodEat", "d": {"coin2": 20}})");
  EXPECT_EQ(hall->stage(), EatFoot::Stage::Full);
}

TEST_F(EatFootTest, TheCountdownRunsWhileABuffLastsAndStopsWhenTheOrderIsSent) {
  // The buff ends at 1003725 and 3725 seconds are shown, so the fixture's clock stands at 1000000
  // when the hall opens.
  enterHallRecord(100, 0, 2, platform::List{platform::Dict{{"t", 1}, {"et", 1003725}, {"buff", "ATK:5"}}});
  EatFoot* hall = openHall();
  ASSERT_NE(hall, nullptr);
  ASSERT_NE(hall->countdown(), nullptr);
  EXPECT_EQ(hall->countdown()->string(), EatFoot::countdownText(3725));
  // Just over one second: enough for one tick, with room for rounding, and too short for a second
  // one.
  advance(1.05);
  EXPECT_EQ(hall->countdown()->string(), EatFoot::countdownText(3724));
  press(hall, EatFoot::kPayTicketsTag);
  EXPECT_EQ(hall->countdown(), nullptr);
  advance(2.0);  // no countdown left to tick

  // Without a buff the label stays empty.
  EatFoot::hide();
  enterHallRecord(100, 0, 2);
  hall = openHall();
  ASSERT_NE(hall->countdown(), nullptr);
  EXPECT_EQ(hall->countdown()->string(), "");
  EXPECT_EQ(hall->bTime(), 0);
}

TEST_F(EatFootTest, ClosingPutsTheMapTouchesBackAndHidingTwiceIsHarmless) {
  enterHallRecord(40, 40, 2);
  EatFoot* hall = openHall();
  ASSERT_NE(hall, nullptr);
  EXPECT_EQ(hall->parent(), scene_.get());
  EXPECT_FALSE(GameLayer::shared()->isTouchEnabled());
  // The hall is closed with an order still unanswered, so the map's touches must come back from
  // that stage too.
  press(hall, EatFoot::kPayTicketsTag);
  EatFoot::hide();
  EXPECT_EQ(EatFoot::existing(), nullptr);
  EXPECT_TRUE(GameLayer::shared()->isTouchEnabled());
  // Hiding twice is harmless.
  EatFoot::hide();
}

}  // namespace
