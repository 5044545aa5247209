// The stand-in's sitting: sitting down and standing up, the experience a
// minute sat earns (the character's level), and the day's sit time running out.

#include <gtest/gtest.h>

#include <boost/json/object.hpp>

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/World.h"

namespace {

using boost::json::object;
using standin::Reply;

class StandinSitActionsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  std::int64_t id = 0;
  void SetUp() override {
    id = enter("a", "坐客", 1, 1);
    setLevel(kSitLevel);
  }
  object record() { return *world.enteredRecord(1); }
  // The sample world's "sitBeginLevel".
  static constexpr std::int64_t kSitLevel = 5;
  void setLevel(std::int64_t level) {
    ASSERT_TRUE(world.editRecord(id, [&](object& r) { r["player"].as_object()["level"] = level; }));
  }
  // The sitting began `seconds` earlier, as if that time had passed.
  void sitSince(std::int64_t seconds, std::int64_t used = -1) {
    ASSERT_TRUE(world.editRecord(id, [&](object& r) {
      object& sit = r["sit"].as_object();
      sit["since"] = sit.at("since").as_int64() - seconds;
      if (used >= 0) sit["used"] = used;
    }));
  }
};

TEST_F(StandinSitActionsTest, AMinuteSatEarnsTheLevelInExperienceAndStandingUpCountsIt) {
  const std::int64_t level = record().at("player").at("level").as_int64();
  const std::int64_t exp = record().at("player").at("exp").as_int64();
  ASSERT_EQ(world.act(1, "startSit", object{})->status, 1);
  ASSERT_EQ(world.act(1, "startSit", object{})->status, 1) << "sitting again changes nothing";
  sitSince(150);
  std::optional<Reply> online = world.act(1, "onlineSitExp", object{});
  ASSERT_EQ(online->status, 1);
  EXPECT_EQ(online->data.at("addExp"), 2 * level) << "two whole minutes";
  EXPECT_EQ(online->data.at("canSitTime"), 28800 - 150);
  EXPECT_EQ(online->data.at("exp"), exp + 2 * level);

  sitSince(60);
  std::optional<Reply> stood = world.act(1, "stopSit", object{});
  ASSERT_EQ(stood->status, 1);
  EXPECT_EQ(stood->data.at("exp"), exp + 3 * level);
  EXPECT_EQ(record().at("sit").at("since"), 0) << "standing";
  EXPECT_EQ(world.act(1, "onlineSitExp", object{})->data.at("exp"), exp + 3 * level)
      << "standing earns nothing more";
}

TEST_F(StandinSitActionsTest, TheDaysSitTimeRunsOutAndThenNoSittingStarts) {
  ASSERT_EQ(world.act(1, "startSit", object{})->status, 1);
  sitSince(600, 28800 - 120);
  std::optional<Reply> online = world.act(1, "onlineSitExp", object{});
  EXPECT_EQ(online->data.at("canSitTime"), 0);
  EXPECT_EQ(online->data.at("addExp"), 2 * record().at("player").at("level").as_int64())
      << "only the two minutes left count";
  EXPECT_EQ(record().at("sit").at("since"), 0) << "the character stands";
  EXPECT_EQ(world.act(1, "startSit", object{})->status, 0);
}

// Sitting opens at the sample world's "sitBeginLevel": below it the
// character sits nowhere, whatever the client asks.
TEST_F(StandinSitActionsTest, BelowTheSittingLevelNoSittingStarts) {
  setLevel(kSitLevel - 1);
  std::optional<Reply> refused = world.act(1, "startSit", object{});
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 0);
  EXPECT_EQ(refused->message, boost::json::value(13)) << "等级不足";
  EXPECT_FALSE(standin::isSitting(record()));
  setLevel(kSitLevel);
  EXPECT_EQ(world.act(1, "startSit", object{})->status, 1);
  EXPECT_TRUE(standin::isSitting(record()));
}

// Once a minute the servers push every sitting character the experience its
// sitting has earned so far; standing characters and other players get none.
TEST_F(StandinSitActionsTest, ASittingCharacterIsPushedItsSittingsExperience) {
  const std::int64_t level = record().at("player").at("level").as_int64();
  const std::int64_t other = enter("b", "站客", 2, 1);
  ASSERT_NE(other, 0);
  taken();
  world.pushSittingExperience();
  EXPECT_TRUE(taken().empty()) << "nobody sits";

  ASSERT_EQ(world.act(1, "startSit", object{})->status, 1);
  sitSince(130);
  taken();
  world.pushSittingExperience();
  std::vector<standintest::Pushed> sent = taken();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].connection, 1u);
  EXPECT_EQ(sent[0].name, "addSitExp");
  EXPECT_EQ(sent[0].data, (object{{"exp", 2 * level}}));

  sitSince(60);
  world.pushSittingExperience();
  sent = taken();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data, (object{{"exp", 3 * level}})) << "the sitting's whole experience so far";

  // Seconds short of a whole minute at one count go on toward the next
  // minute: a push less than a minute after sitting down earns nothing yet,
  // and loses nothing either.
  sitSince(40);
  world.pushSittingExperience();
  EXPECT_EQ(taken().at(0).data, (object{{"exp", 3 * level}}));
  sitSince(40);
  world.pushSittingExperience();
  EXPECT_EQ(taken().at(0).data, (object{{"exp", 4 * level}})) << "40 s and 40 s: a whole minute";
  // Every second sat counts against the day's time (a second of the real
  // clock may pass meanwhile).
  const std::int64_t left = world.act(1, "onlineSitExp", object{})->data.at("canSitTime").as_int64();
  EXPECT_LE(left, 28800 - 130 - 60 - 80);
  EXPECT_GE(left, 28800 - 130 - 60 - 80 - 1);

  ASSERT_EQ(world.act(1, "stopSit", object{})->status, 1);
  taken();
  world.pushSittingExperience();
  EXPECT_TRUE(taken().empty()) << "standing again";
}

}  // namespace
