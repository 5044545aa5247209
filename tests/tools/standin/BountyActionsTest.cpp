// The stand-in's bounty board: the offers it draws from its own rows, taking
// an offer, finishing it at once, the three refreshes, the free refreshes
// coming back with time, the day's takes, the reward box, and what it
// refuses.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/BountyActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

// A Monday noon, and the sample world's "bfReTime".
constexpr std::int64_t kBountyNoon = 1'780'000'000 - 1'780'000'000 % 86400 + 43200;
// Counted in seconds, like the times the tests pass as now; both the waits and the expected
// "times" answers are worked out from it.
constexpr std::int64_t kBountyPeriod = 1800;

// The defaults suit most tests: VIP 0 is too low to finish at once, while the silver covers one
// finish and 30 ingots plus 30 gift ingots cover a paid refresh. Tests that probe a price or the
// VIP level pass their own values.
object bountyRecord(std::int64_t vip = 0, std::int64_t coin1 = 10000, std::int64_t coin2 = 30,
                    std::int64_t coin3 = 30) {
  // The fourth member is the level; at level 3 the expected experience is counted in steps of 25.
  return standintest::characterRecord(standin::Character{7, "侠客", 2, 3, 0, 0}, 70001,
                                      {{"vip", vip}, {"coin1", coin1}, {"coin2", coin2}, {"coin3", coin3}});
}

// Runs one action on the record in place, so later calls see what earlier ones stored. This
// function returns a value and so cannot use ASSERT: a missing reply is noted as a failure and
// replaced by status 0 with -99, which also keeps the empty optional from being read.
Reply bountyAct(object& record, const char* action, object data = {}, std::int64_t now = kBountyNoon) {
  std::optional<Reply> reply =
      standin::answerBountyAction(action, data, record, &standintest::sampleTables(), now);
  EXPECT_TRUE(reply) << action;
  return reply ? *reply : Reply{0, value(-99)};
}

// as_int64 does not convert, so an element of another kind fails the test here instead of passing
// as a number.
std::vector<std::int64_t> bountyNumbers(const value& list) {
  std::vector<std::int64_t> out;
  for (const value& v : list.as_array()) out.push_back(v.as_int64());
  return out;
}

// Needs a record on which the board has been entered, as at() throws when "bfTask" is absent. The
// result refers into the record, so it sees later changes and must not outlive it.
const object& bountyBoard(const object& record) { return record.at("bfTask").as_object(); }

// The tests meet three values: 0 for an offer still open, 2 for one that is taken and 3 for one
// that is finished.
std::int64_t bountyOfferStatus(const object& record, std::size_t index) {
  return bountyBoard(record).at("offers").as_array().at(index).at("status").as_int64();
}

// Keeps the order of the record's list, which matters to the callers: a fresh character already
// holds quest 1, and a taken offer's quest comes after it.
std::vector<std::int64_t> bountyHeldQuests(const object& record) {
  std::vector<std::int64_t> tids;
  for (const value& task : record.at("task").at("tasks").as_array()) tids.push_back(task.at("tid").as_int64());
  return tids;
}

// The offers are drawn, so the test pins only what holds for each draw: which quests appear, the
// range of the qualities, and the experience that follows from each quality.
TEST(StandinBountyActions, ANewBoardOffersFourBountyQuestsWithTheirExperienceAndTheDaysCounts) {
  object record = bountyRecord();
  Reply entered = bountyAct(record, "bfTaskEnter");
  ASSERT_EQ(entered.status, 1);
  const object& d = entered.data.as_object();
  EXPECT_EQ(d.at("boxes"), standin::kBountyDailyTakes);
  EXPECT_EQ(d.at("bMax"), standin::kBountyDailyTakes);
  EXPECT_EQ(d.at("n1"), standin::kBountyFreeRefreshes);
  EXPECT_EQ(d.at("times"), 0) << "every free refresh is there";
  EXPECT_EQ(d.at("exp"), 0);
  EXPECT_EQ(d.at("isBox"), 0);
  const std::vector<std::int64_t> tids = bountyNumbers(d.at("tids"));
  ASSERT_EQ(tids.size(), 4u);
  // Comparing sets leaves the order free; together with the size of 4 it also rules out a quest
  // offered twice.
  EXPECT_EQ(std::set<std::int64_t>(tids.begin(), tids.end()), (std::set<std::int64_t>{31, 32, 33, 34}));
  const std::vector<std::int64_t> qualitys = bountyNumbers(d.at("qualitys"));
  const std::vector<std::int64_t> exps = bountyNumbers(d.at("exps"));
  ASSERT_EQ(qualitys.size(), 4u);
  ASSERT_EQ(exps.size(), 4u);
  EXPECT_EQ(bountyNumbers(d.at("status")), (std::vector<std::int64_t>{0, 0, 0, 0}));
  // Reward rows 31-34 by quality hold 2, 3, 4 and 6 of item 5; level 3's
  // "siteExp" is 25.
  const std::int64_t sitting[] = {2, 3, 4, 6};
  // The range checks must come first, because the quality indexes the array. An offer of quality
  // 2, for example, gives 4 x 25 = 100 experience.
  for (std::size_t i = 0; i < 4; ++i) {
    ASSERT_GE(qualitys[i], 0);
    ASSERT_LE(qualitys[i], 3);
    EXPECT_EQ(exps[i], sitting[qualitys[i]] * 25) << "offer " << i;
  }
  // The board is kept: entering again answers the same offers.
  Reply again = bountyAct(record, "bfTaskEnter", {}, kBountyNoon + 60);
  EXPECT_EQ(again.data.at("tids"), d.at("tids"));
  EXPECT_EQ(again.data.at("qualitys"), d.at("qualitys"));
}

// The index is the offer's place on the board, counted from 0, while the quest record carries the
// offer's tid. The tid is read from the board beforehand because the draw decides which quest lies
// at index 2.
TEST(StandinBountyActions, TakingAnOfferMakesAQuestRecordAndLeavesOnlyThatOfferToAct) {
  object record = bountyRecord();
  bountyAct(record, "bfTaskEnter");
  const std::int64_t tid = bountyBoard(record).at("offers").as_array().at(2).at("tid").as_int64();
  Reply got = bountyAct(record, "bfTaskGet", object{{"index", 2}});
  ASSERT_EQ(got.status, 1);
  const object& task = got.data.at("task").as_object();
  EXPECT_EQ(task.at("tid"), tid);
  EXPECT_EQ(task.at("id"), 2) << "after the first quest's record";
  EXPECT_EQ(task.at("step"), 0);
  EXPECT_EQ(task.at("status"), 0);
  EXPECT_EQ(bountyHeldQuests(record), (std::vector<std::int64_t>{1, tid}));
  EXPECT_EQ(bountyOfferStatus(record, 2), 2);
  // Entering again shows that the day's take is spent when the offer is taken, not when its quest
  // is finished.
  Reply entered = bountyAct(record, "bfTaskEnter");
  EXPECT_EQ(entered.data.at("boxes"), standin::kBountyDailyTakes - 1);
  EXPECT_EQ(bountyNumbers(entered.data.at("status")), (std::vector<std::int64_t>{0, 0, 2, 0}));
}

// One refused action: setUp brings a fresh record into the state in question, and code is the
// number expected in the reply's message.
struct BountyRefusalCase {
  const char* what;
  std::function<void(object&)> setUp;
  const char* action;
  object data;
  int code;
};

// Each case starts from its own record and breaks one condition, so the code in the reply tells
// which check refused it.
TEST(StandinBountyActions, RefusalsLeaveTheRecordAsItWas) {
  auto entered = [](object& r) { bountyAct(r, "bfTaskEnter"); };
  auto taken = [](object& r) {
    bountyAct(r, "bfTaskEnter");
    ASSERT_EQ(bountyAct(r, "bfTaskGet", object{{"index", 0}}).status, 1);
  };
  // Enters the board, then overwrites one of its counters, which saves using up the takes or
  // refreshes one by one. The inner lambda captures key and v by value because it runs after this
  // call has returned.
  auto set = [](const char* key, std::int64_t v) {
    return [key, v](object& r) {
      bountyAct(r, "bfTaskEnter");
      r["bfTask"].as_object()[key] = v;
    };
  };
  const std::vector<BountyRefusalCase> cases{
      {"index past the offers", entered, "bfTaskGet", object{{"index", 4}}, standin::kErrorBadRequest},
      {"negative index", entered, "bfTaskGet", object{{"index", -1}}, standin::kErrorBadRequest},
      {"no index", entered, "bfTaskGet", object{}, standin::kErrorBadRequest},
      {"a second offer while one is taken", taken, "bfTaskGet", object{{"index", 1}},
       standin::kErrorOfferNotOpen},
      {"the taken offer again", taken, "bfTaskGet", object{{"index", 0}}, standin::kErrorOfferNotOpen},
      {"no takes left today", set("boxes", 0), "bfTaskGet", object{{"index", 0}}, standin::kErrorNoBountyLeft},
      {"a refresh while an offer is taken", taken, "bfTaskRe", object{{"type", 1}}, standin::kErrorOfferNotOpen},
      {"no free refresh left", set("n1", 0), "bfTaskRe", object{{"type", 1}}, standin::kErrorNoFreeRefresh},
      {"an unknown refresh", entered, "bfTaskRe", object{{"type", 4}}, standin::kErrorBadRequest},
      {"finishing with nothing taken", entered, "bfTaskFinish", object{}, standin::kErrorOfferNotOpen},
      {"finishing below the VIP level", taken, "bfTaskFinish", object{}, standin::kErrorVipLevel},
  };
  for (const BountyRefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    object record = bountyRecord();
    c.setUp(record);
    // The copy is taken after setUp, so the comparison covers the refused action alone and not the
    // entering or taking before it.
    const object before = record;
    Reply reply = bountyAct(record, c.action, c.data);
    EXPECT_EQ(reply.status, 0);
    ASSERT_TRUE(reply.message);
    EXPECT_EQ(*reply.message, c.code);
    EXPECT_EQ(record, before);
  }
  // Money: 4 ingots do not pay for the 5 of a paid refresh, 4,999 silver not
  // for the 5,000 of finishing at once.
  object poor = bountyRecord(3, 4999, 2, 2);
  taken(poor);
  object before = poor;
  EXPECT_EQ(bountyAct(poor, "bfTaskFinish").message, value(standin::kErrorNoSilver));
  // Opens the taken offer again by hand. Otherwise the refresh would be refused with
  // kErrorOfferNotOpen, as in the table, before the ingots came into question.
  poor["bfTask"].as_object()["offers"].as_array()[0].as_object()["status"] = 0;
  before = poor;
  EXPECT_EQ(bountyAct(poor, "bfTaskRe", object{{"type", 2}}).message, value(standin::kErrorNoIngot));
  EXPECT_EQ(poor, before);
}

// The three types run in turn on one record, so each purse and count expected below includes what
// the earlier refreshes spent.
TEST(StandinBountyActions, RefreshesPayTheirPriceAndThePurpleOneOffersQualityThreeOnly) {
  object record = bountyRecord(0, 10000, 40, 30);
  bountyAct(record, "bfTaskEnter");
  Reply free = bountyAct(record, "bfTaskRe", object{{"type", 1}});
  ASSERT_EQ(free.status, 1);
  EXPECT_EQ(free.data.at("n1"), standin::kBountyFreeRefreshes - 1);
  EXPECT_EQ(free.data.at("times"), kBountyPeriod) << "the first free refresh used starts the clock";
  // A free refresh takes no money, and its reply leaves the ingots out; the two paid ones below
  // report what is left of them.
  EXPECT_FALSE(free.data.as_object().contains("exps"));
  EXPECT_FALSE(free.data.as_object().contains("coin2"));

  // A paid refresh touches neither the free count nor the running clock: 100 seconds after the
  // free one, 1800 - 100 = 1700 seconds are still to wait.
  Reply gold = bountyAct(record, "bfTaskRe", object{{"type", 2}}, kBountyNoon + 100);
  ASSERT_EQ(gold.status, 1);
  EXPECT_EQ(gold.data.at("coin3"), 25) << "the gift ingots pay first";
  EXPECT_EQ(gold.data.at("coin2"), 40);
  EXPECT_EQ(gold.data.at("n1"), standin::kBountyFreeRefreshes - 1);
  EXPECT_EQ(gold.data.at("times"), kBountyPeriod - 100);

  // The price is 50 ingots: the 25 gift ingots left are used up first, and the other 25 come out
  // of the 40 ingots, leaving 15.
  Reply purple = bountyAct(record, "bfTaskRe", object{{"type", 3}});
  ASSERT_EQ(purple.status, 1);
  EXPECT_EQ(purple.data.at("coin3"), 0);
  EXPECT_EQ(purple.data.at("coin2"), 15);
  EXPECT_EQ(bountyNumbers(purple.data.at("qualitys")), (std::vector<std::int64_t>{3, 3, 3, 3}));
  EXPECT_EQ(record.at("player").at("coin2"), 15);
  EXPECT_EQ(bountyBoard(record).at("offers").as_array().size(), 4u);
}

// Two different clocks are tested: free refreshes return by elapsed seconds, takes by the change
// of day.
TEST(StandinBountyActions, FreeRefreshesComeBackOnePerPeriodUpToTheirNumberAndTakesEachDay) {
  object record = bountyRecord();
  bountyAct(record, "bfTaskEnter");
  for (int i = 0; i < standin::kBountyFreeRefreshes; ++i) {
    ASSERT_EQ(bountyAct(record, "bfTaskRe", object{{"type", 1}}).status, 1);
  }
  struct Later {
    std::int64_t after;
    std::int64_t free;
    std::int64_t times;
  };
  // The cases sit on both sides of the limits. At 1799 seconds nothing is back and 1 second
  // remains; at 1800 one is back and the next full wait begins; at 3610 two are back with 1790
  // left; at 18000 the count stops at 3 and nothing is left to wait for.
  for (const Later& later : {Later{kBountyPeriod - 1, 0, 1}, Later{kBountyPeriod, 1, kBountyPeriod},
                             Later{2 * kBountyPeriod + 10, 2, kBountyPeriod - 10},
                             Later{10 * kBountyPeriod, 3, 0}}) {
    // Each case enters on a copy, so what entering stores at one time cannot shift the result of
    // the next.
    object copy = record;
    Reply entered = bountyAct(copy, "bfTaskEnter", {}, kBountyNoon + later.after);
    EXPECT_EQ(entered.data.at("n1"), later.free) << later.after;
    EXPECT_EQ(entered.data.at("times"), later.times) << later.after;
  }
  // An hour after noon is the same day, so the takes stay at 0 even though two refresh periods
  // have passed; 86400 seconds after noon is the next day.
  record["bfTask"].as_object()["boxes"] = 0;
  EXPECT_EQ(bountyAct(record, "bfTaskEnter", {}, kBountyNoon + 3600).data.at("boxes"), 0);
  EXPECT_EQ(bountyAct(record, "bfTaskEnter", {}, kBountyNoon + 86400).data.at("boxes"),
            standin::kBountyDailyTakes)
      << "a new day";
}

// VIP 3 is high enough to finish at once, and the default 10,000 silver covers the price of 5,000
// that is taken before the reward's silver is added.
TEST(StandinBountyActions, FinishingAtOnceHandsTheQuestInWithItsPointsAndReward) {
  object record = bountyRecord(3);
  bountyAct(record, "bfTaskEnter", {}, kBountyNoon);
  // The offers of one quality, so that the reward is known.
  for (value& offer : record["bfTask"].as_object()["offers"].as_array()) offer.as_object()["quality"] = 2;
  const std::int64_t tid = bountyBoard(record).at("offers").as_array().at(1).at("tid").as_int64();
  ASSERT_EQ(bountyAct(record, "bfTaskGet", object{{"index", 1}}).status, 1);
  Reply done = bountyAct(record, "bfTaskFinish");
  ASSERT_EQ(done.status, 1);
  // Reward 33: 500 silver, two of item 101 and 4 x 25 experience.
  EXPECT_EQ(done.data.at("coin1"), 10000 - 5000 + 500);
  EXPECT_EQ(done.data.at("exp"), 100);
  ASSERT_EQ(done.data.at("item").as_array().size(), 1u);
  EXPECT_EQ(done.data.at("item").at(0).at("iid"), 101);
  EXPECT_EQ(done.data.at("item").at(0).at("count"), 2);
  EXPECT_EQ(record.at("player").at("coin1"), 5500);
  EXPECT_EQ(bountyOfferStatus(record, 1), 3);
  const std::vector<std::int64_t> held = bountyHeldQuests(record);
  EXPECT_EQ(std::count(held.begin(), held.end(), tid), 0)
      << "the handed-in quest leaves the player's quests";
  // "bfTypeExp" gives quality 2 three points; the box needs ten.
  Reply entered = bountyAct(record, "bfTaskEnter");
  EXPECT_EQ(entered.data.at("exp"), 3);
  EXPECT_EQ(entered.data.at("isBox"), 0);
  EXPECT_EQ(bountyNumbers(entered.data.at("status")), (std::vector<std::int64_t>{0, 3, 0, 0}));
  // Sets the points straight to the box's need, because one finished quest of quality 2 gives only
  // 3. isBox is worked out from the points on entering.
  record["bfTask"].as_object()["exp"] = 10;
  EXPECT_EQ(bountyAct(record, "bfTaskEnter").data.at("isBox"), 1);
}

// Here the quest is completed through completeBountyQuest instead of bfTaskFinish, so neither VIP
// level nor silver is involved. The call gives back the reward row when the quest belongs to a
// taken offer, and an empty result otherwise.
TEST(StandinBountyActions, AQuestCompletedInPlayCountsForItsTakenOfferOnly) {
  object record = bountyRecord();
  bountyAct(record, "bfTaskEnter");
  // With quality 3 everywhere the expected row is 34 whichever quest is drawn. Quest ids and
  // reward rows both run from 31 to 34 here, so the 34 below is the row, not the tid.
  for (value& offer : record["bfTask"].as_object()["offers"].as_array()) offer.as_object()["quality"] = 3;
  const std::int64_t tid = bountyBoard(record).at("offers").as_array().at(0).at("tid").as_int64();
  const std::int64_t other = bountyBoard(record).at("offers").as_array().at(1).at("tid").as_int64();
  EXPECT_FALSE(standin::completeBountyQuest(record, tid, &standintest::sampleTables())) << "not taken yet";
  ASSERT_EQ(bountyAct(record, "bfTaskGet", object{{"index", 0}}).status, 1);
  EXPECT_FALSE(standin::completeBountyQuest(record, other, &standintest::sampleTables()));
  EXPECT_EQ(standin::completeBountyQuest(record, tid, &standintest::sampleTables()), 34)
      << "quality 3's reward row";
  EXPECT_EQ(bountyOfferStatus(record, 0), 3);
  EXPECT_EQ(bountyBoard(record).at("exp"), 5);
  EXPECT_FALSE(standin::completeBountyQuest(record, tid, &standintest::sampleTables())) << "counted once";
}

TEST(StandinBountyActions, TheRewardBoxSpendsItsPointsOnItsRewardRow) {
  // Below "bfBoxNeedExp" (10), and on a record that never saw the board, the
  // box is refused and nothing changes.
  for (const std::int64_t points : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{9}}) {
    SCOPED_TRACE(points);
    object record = bountyRecord();
    // -1 marks the record on which the board is never entered, so it has no "bfTask" to write
    // points into.
    if (points >= 0) {
      bountyAct(record, "bfTaskEnter");
      record["bfTask"].as_object()["exp"] = points;
    }
    const object before = record;
    Reply refused = bountyAct(record, "bfTaskBox");
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.message, value(standin::kErrorBoxNotReady));
    EXPECT_EQ(record, before);
  }
  object record = bountyRecord();
  bountyAct(record, "bfTaskEnter");
  // 13 is more than the 10 a box takes, so the test can tell spending the points (3 left) from
  // resetting them to 0.
  record["bfTask"].as_object()["exp"] = 13;
  // Read before the box is opened, and taken as 0 when the record has no "exp" yet, so that the
  // 200 gained can be checked against it.
  const std::int64_t exp =
      record.at("player").as_object().contains("exp") ? record.at("player").at("exp").as_int64() : 0;
  Reply opened = bountyAct(record, "bfTaskBox");
  ASSERT_EQ(opened.status, 1);
  // Reward 35 ("bfBoxReward"): 1,000 silver, 10 ingots and 200 experience.
  EXPECT_EQ(opened.data.at("coin1"), 11000);
  EXPECT_EQ(opened.data.at("coin2"), 40);
  EXPECT_EQ(opened.data.at("exp"), exp + 200);
  EXPECT_EQ(record.at("player").at("coin1"), 11000);
  EXPECT_EQ(bountyBoard(record).at("exp"), 3) << "the points beyond the box are kept";
  EXPECT_EQ(bountyAct(record, "bfTaskEnter").data.at("isBox"), 0);
  EXPECT_EQ(bountyAct(record, "bfTaskBox").status, 0) << "not twice";
}

class StandinBountyWorldTest : public ::testing::Test, public standintest::WorldBench {};

// The same actions through the world instead of on a bare record, which shows that the board and
// the quest are stored with the character and read back after leaving.
TEST_F(StandinBountyWorldTest, TheBoardAndTheTakenQuestSurviveANewEntry) {
  const std::int64_t id = enter("b", "悬赏", 1, 2);
  ASSERT_NE(id, 0);
  std::optional<Reply> entered = world.act(1, "bfTaskEnter", object{});
  ASSERT_TRUE(entered);
  ASSERT_EQ(entered->status, 1);
  std::optional<Reply> got = world.act(1, "bfTaskGet", object{{"index", 3}});
  ASSERT_TRUE(got);
  ASSERT_EQ(got->status, 1);
  const value tid = got->data.at("task").at("tid");

  // Leaving and entering by the character's id makes the checks below read the stored state; the
  // board must come back with the same draw, the taken status and the spent take.
  ASSERT_EQ(world.leave(1).status, 1);
  ASSERT_EQ(world.enter(1, object{{"id", id}}).status, 1);
  std::optional<object> record = world.enteredRecord(1);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->at("task").at("tasks").as_array().back().at("tid"), tid);
  std::optional<Reply> again = world.act(1, "bfTaskEnter", object{});
  ASSERT_TRUE(again);
  EXPECT_EQ(again->data.at("tids"), entered->data.at("tids"));
  EXPECT_EQ(bountyNumbers(again->data.at("status")), (std::vector<std::int64_t>{0, 0, 0, 2}));
  EXPECT_EQ(again->data.at("boxes"), standin::kBountyDailyTakes - 1);
}

}  // namespace
