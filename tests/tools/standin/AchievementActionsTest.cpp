// The achievements against the sample world: what "achiEnter" reports from
// the record, rewards taken once (a daily one once a day), refusals that
// change nothing.

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/AchievementActions.h"
#include "tools/standin/MerchantActions.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/SampleWorld.h"

namespace {

using boost::json::object;
using boost::json::value;

// A fixed clock keeps the expected stamps and days exact. It falls 80000 seconds into day 19675,
// so 50 seconds later is still the same day and 86400 seconds later is the next one.
constexpr std::int64_t kAchievementNow = 1700000000;
constexpr std::int64_t kAchievementDay = kAchievementNow / 86400;

// A character of level 12 with one fate.
object achievementRecord() {
  object record =
      standintest::characterRecord(standin::Character{301, "成就者", 1, 12, 0, 0}, 30001, {{"coin1", 100}});
  // The single fate is what finishes lasting achievement 3 (1 of 1), while the level of 12
  // finishes lasting 1 (12 of 10). Changing either moves the expected progress below.
  record["ilist"].as_object()["fate"] = boost::json::parse(R"([{"id": 1, "fid": 1, "used": 0}])");
  return record;
}

// An action that gets no answer at all becomes status -1, which is neither the 1 of a success nor
// the 0 of a refusal, so it fails both kinds of check. `data` must be the text of a JSON object.
standin::Reply achievementAct(object& record, const char* action, const char* data = "{}",
                              std::int64_t now = kAchievementNow) {
  return standin::answerAchievementAction(action, boost::json::parse(data).as_object(), record,
                                          &standintest::sampleTables(), now)
      .value_or(standin::Reply{-1});
}

TEST(StandinAchievements, TheEntryReportsProgressFromTheRecordAndStampsFinishedOnes) {
  object record = achievementRecord();
  standin::Reply entry = achievementAct(record, "achiEnter");
  ASSERT_EQ(entry.status, 1);
  // In each entry `c` is the progress and `n` the amount needed. `s` is 0 while `c` is below `n`,
  // 1 once it is reached, and 2 after the reward is taken.
  EXPECT_EQ(entry.data.at("day"), boost::json::parse(R"({"1":{"c":0,"n":3,"s":0},"2":{"c":0,"n":10,"s":0},
      "3":{"c":0,"n":1,"s":0}})"));
  EXPECT_EQ(entry.data.at("ever"), boost::json::parse(R"({"1":{"c":12,"n":10,"s":1},"2":{"c":0,"n":1,"s":0},
      "3":{"c":1,"n":1,"s":1},"10":{"c":1,"n":3,"s":0}})"));
  // Only the finished achievements, 1 and 3, have a stamp; the unfinished 2 and 10 are absent
  // rather than 0.
  EXPECT_EQ(entry.data.at("finish"), boost::json::parse(R"({"1":1700000000,"3":1700000000})"));
  // A later entry keeps the first time.
  entry = achievementAct(record, "achiEnter", "{}", kAchievementNow + 50);
  EXPECT_EQ(entry.data.at("finish").at("1"), kAchievementNow);
}

TEST(StandinAchievements, ARewardIsTakenOnceAndADailyOneAgainTheNextDay) {
  object record = achievementRecord();
  // Lasting 1: level 10, reward 1 (500 silver and experience).
  standin::Reply reward = achievementAct(record, "achiReward", R"({"id": 1, "t": 2})");
  ASSERT_EQ(reward.status, 1) << boost::json::serialize(reward.data);
  // The record starts with 100 silver, and the reply carries the new total, 100 + 500, not the
  // amount gained.
  EXPECT_EQ(reward.data.at("coin1"), 600);
  EXPECT_EQ(achievementAct(record, "achiEnter").data.at("ever").at("1").at("s"), 2);
  EXPECT_EQ(achievementAct(record, "achiReward", R"({"id": 1, "t": 2})").message,
            value(standin::kErrorAchievementTaken));

  // Daily 3: a purchase from the merchant today.
  EXPECT_EQ(achievementAct(record, "achiReward", R"({"id": 3, "t": 1})").message,
            value(standin::kErrorAchievementNotReached));
  // The purchase is written straight into the record under the day that `kAchievementNow` falls
  // on. With another day number, daily 3 would still count as not reached.
  standin::recordMerchantBuy(record, 1, kAchievementDay, 101, false);
  ASSERT_EQ(achievementAct(record, "achiReward", R"({"id": 3, "t": 1})").status, 1);
  EXPECT_EQ(achievementAct(record, "achiReward", R"({"id": 3, "t": 1})").message,
            value(standin::kErrorAchievementTaken));
  // The next day needs a purchase of its own, and its day number must match the clock moved on by
  // 86400 seconds below.
  standin::recordMerchantBuy(record, 1, kAchievementDay + 1, 101, false);
  EXPECT_EQ(achievementAct(record, "achiReward", R"({"id": 3, "t": 1})", kAchievementNow + 86400).status, 1)
      << "the next day";
}

TEST(StandinAchievements, RefusalsChangeNothing) {
  const struct {
    const char* name;
    const char* data;
    int code;
  } cases[] = {
      {"no such achievement", R"({"id": 77, "t": 2})", standin::kErrorAchievementUnknown},
      {"no kind", R"({"id": 1})", standin::kErrorBadRequest},
      {"never reached", R"({"id": 2, "t": 2})", standin::kErrorAchievementNotReached},
      {"not reached yet", R"({"id": 10, "t": 2})", standin::kErrorAchievementNotReached},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    object record = achievementRecord();
    // A full copy, so that the last check catches a change anywhere in the record, not just in the
    // silver or the achievements.
    const object before = record;
    standin::Reply refused = achievementAct(record, "achiReward", c.data);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.message, value(c.code));
    EXPECT_EQ(record, before);
  }
}

}  // namespace
