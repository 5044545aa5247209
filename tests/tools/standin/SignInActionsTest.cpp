// The sign-in calendar against the sample world: one sign-in a day, each
// day's reward of "daySignDay2Rid" in the record and in the "update" push,
// a cycle of fifteen days that starts again after its last, and refusals
// that change nothing.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/PlayerRecord.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/SampleWorld.h"
#include "tools/standin/SignInActions.h"

namespace {

using boost::json::object;
using boost::json::value;

constexpr std::int64_t kSignInFirstDay = 20000;

object signInRecord() {
  return standintest::characterRecord(standin::Character{301, "签到客", 1, 12, 0, 0}, 20001);
}

struct SignInStep {
  standin::Reply reply;
  std::vector<standin::ActionPush> pushes;
};

SignInStep signInAct(object& record, const char* action, std::int64_t day,
                     const standin::SampleWorld* world = &standintest::sampleTables()) {
  SignInStep step;
  step.reply =
      standin::answerSignInAction(action, record, world, day, step.pushes).value_or(standin::Reply{-1});
  return step;
}

value signInPair(std::int64_t finish, int sign) { return value(object{{"finish", finish}, {"sign", sign}}); }

TEST(StandinSignIn, OneSignInADayEachWithItsRewardPushed) {
  object record = signInRecord();
  const std::int64_t silver = record["player"].at("coin1").as_int64();
  EXPECT_EQ(signInAct(record, "daySignDid", kSignInFirstDay).reply.data, signInPair(0, 0));

  // Day 1's reward is 1000 silver: in the record and in the push.
  SignInStep signed1 = signInAct(record, "daySign", kSignInFirstDay);
  ASSERT_EQ(signed1.reply.status, 1);
  EXPECT_EQ(signed1.reply.data, signInPair(1, 1));
  ASSERT_EQ(signed1.pushes.size(), 1u);
  EXPECT_EQ(signed1.pushes[0].name, "update");
  EXPECT_EQ(signed1.pushes[0].data.at("coin1"), silver + 1000)
      << boost::json::serialize(signed1.pushes[0].data);
  EXPECT_EQ(record["player"].at("coin1"), silver + 1000);
  EXPECT_EQ(signInAct(record, "daySignDid", kSignInFirstDay).reply.data, signInPair(1, 1));

  // Twice the same day: refused, nothing changed, nothing pushed.
  const object before = record;
  SignInStep again = signInAct(record, "daySign", kSignInFirstDay);
  EXPECT_EQ(again.reply.status, 0);
  EXPECT_EQ(again.reply.message, value(standin::kErrorSignInDone));
  EXPECT_TRUE(again.pushes.empty());
  EXPECT_EQ(record, before);

  // The next day may be signed, a day later than that too (a missed day
  // does not break the cycle).
  EXPECT_EQ(signInAct(record, "daySignDid", kSignInFirstDay + 1).reply.data, signInPair(1, 0));
  EXPECT_EQ(signInAct(record, "daySign", kSignInFirstDay + 3).reply.data, signInPair(2, 1));
}

TEST(StandinSignIn, AFullCycleStartsAgainTheDayAfterItsLast) {
  object record = signInRecord();
  for (std::int64_t d = 0; d < standin::kSignInCycleDays; ++d) {
    SignInStep step = signInAct(record, "daySign", kSignInFirstDay + d);
    ASSERT_EQ(step.reply.status, 1) << "day " << d + 1 << ": "
                                    << boost::json::serialize(step.reply.message.value_or(value()));
    EXPECT_EQ(step.reply.data, signInPair(d + 1, 1));
  }
  const std::int64_t last = kSignInFirstDay + standin::kSignInCycleDays - 1;
  // Day 15's reward is the mount 白鹤 (car 2).
  const auto& cars = record["ilist"].at("car").as_array();
  EXPECT_TRUE(std::any_of(cars.begin(), cars.end(), [](const value& car) { return car.at("cid") == 2; }))
      << boost::json::serialize(cars);
  EXPECT_EQ(signInAct(record, "daySignDid", last).reply.data, signInPair(15, 1));
  EXPECT_EQ(signInAct(record, "daySignDid", last + 1).reply.data, signInPair(0, 0));
  EXPECT_EQ(signInAct(record, "daySign", last + 1).reply.data, signInPair(1, 1));
}

TEST(StandinSignIn, ADayWithoutARewardIsRefusedAndChangesNothing) {
  // A world without tables names no reward for any day.
  const standin::SampleWorld empty;
  object record = signInRecord();
  const object before = record;
  SignInStep step = signInAct(record, "daySign", kSignInFirstDay, &empty);
  EXPECT_EQ(step.reply.status, 0);
  EXPECT_EQ(step.reply.message, value(standin::kErrorSignInNoReward));
  EXPECT_TRUE(step.pushes.empty());
  EXPECT_EQ(record, before);
}

TEST(StandinSignIn, TheRecordActionsAnswerItWithThePushAtTheStandinsDay) {
  object record = signInRecord();
  const auto known = standin::recordActions();
  EXPECT_NE(std::find(known.begin(), known.end(), "daySign"), known.end());
  EXPECT_NE(std::find(known.begin(), known.end(), "daySignDid"), known.end());
  std::vector<standin::ActionPush> pushes;
  std::optional<standin::Reply> reply =
      standin::answerActionOnRecord("daySign", object{}, record, &standintest::sampleTables(), &pushes);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->data, signInPair(1, 1));
  ASSERT_EQ(pushes.size(), 1u);
  EXPECT_EQ(pushes[0].name, "update");
  EXPECT_EQ(record["daySign"].at("day"), standin::currentDay());

  // A day later by the offset, today is not signed yet.
  standin::setDayOffset(1);
  reply =
      standin::answerActionOnRecord("daySignDid", object{}, record, &standintest::sampleTables(), &pushes);
  standin::setDayOffset(0);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->data, signInPair(1, 0));
}

}  // namespace
