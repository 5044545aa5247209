// The stand-in's arena: the entry's place, cards and log, the day's
// challenges and their purchase, the outcome that swaps places and keeps the
// battle as a replay, the reward of a place, refusals that change nothing,
// and a ladder that outlives a restart.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/ArenaActions.h"
#include "tools/standin/FightReports.h"
#include "tools/standin/WebEndpoint.h"
#include "tools/standin/World.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::ArenaActions;
using standin::Reply;

class StandinArenaActionsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  StandinArenaActionsTest() : world2(openWorld(file)) {
    arena = std::make_unique<ArenaActions>(*world2, reports);
    a = enter(*world2, "a", "阿甲", 1);
    b = enter(*world2, "b", "阿乙", 2);
    c = enter(*world2, "c", "阿丙", 3);
    // Levels 30, 20, 10: c is third, b second, a first.
    for (auto [id, level] : {std::pair{a, 30}, std::pair{b, 20}, std::pair{c, 10}}) {
      EXPECT_TRUE(world2->editRecord(id, [&](object& r) {
        r["player"].as_object()["level"] = level;
        r["player"].as_object()["coin2"] = 5;
        r["player"].as_object()["coin3"] = 12;
      }));
    }
  }

  Reply act(std::uint64_t connection, const char* action, object data = {}) {
    std::optional<Reply> reply = arena->act(connection, action, data);
    EXPECT_TRUE(reply) << action;
    return reply ? *reply : Reply{};
  }
  object entry(std::uint64_t connection) {
    const Reply reply = act(connection, "arenaEnter");
    EXPECT_EQ(reply.status, 1);
    return reply.status == 1 ? reply.data.as_object() : object{};
  }
  std::string record() const { return standin::encodeFightSubmission(standin::sampleFightRecords().front()); }
  // The state a refusal must leave as it was.
  std::string state() {
    return boost::json::serialize(
        value(array{value(world2->arenaRanking().size()), value(boost::json::serialize(entry(3))),
                    value(boost::json::serialize(entry(1))), *world2->enteredRecord(3)}));
  }

  vxtest::TempDir folder;
  std::string file = (folder.path() / "world.sqlite3").string();
  std::unique_ptr<standin::World> world2;
  standin::WebEndpoint web{0};
  standin::FightReports reports{web};
  std::unique_ptr<ArenaActions> arena;
  std::int64_t a = 0, b = 0, c = 0;
};

TEST_F(StandinArenaActionsTest, TheEntryShowsThePlaceThePlacesAboveItAndTheDaysChallenges) {
  const object d = entry(3);
  EXPECT_EQ(d.at("rk"), 3);
  EXPECT_EQ(d.at("c"), ArenaActions::kArenaChallenges);
  const array& rivals = d.at("rivals").as_array();
  ASSERT_EQ(rivals.size(), 3u);
  EXPECT_EQ(rivals[0].at("pid"), a);
  EXPECT_EQ(rivals[0].at("rk"), 1);
  EXPECT_EQ(rivals[0].at("n"), "阿甲");
  EXPECT_EQ(rivals[0].at("level"), 30);
  EXPECT_EQ(rivals[2].at("pid"), c);
  EXPECT_TRUE(d.at("logs").as_array().empty());
  EXPECT_EQ(d.at("coin1").as_array().size(), 2u);
  EXPECT_EQ(d.at("train").as_array().size(), 2u);
  EXPECT_EQ(act(9, "arenaEnter").status, 0) << "nothing entered";
}

TEST_F(StandinArenaActionsTest, AWinOverAPlayerAboveSwapsThePlacesAndBothLogsKeepTheReplay) {
  ASSERT_EQ(act(3, "arenaStart", object{{"rk", a}}).status, 1);
  EXPECT_EQ(entry(3).at("c"), ArenaActions::kArenaChallenges - 1);
  const Reply end = act(3, "arenaEnd", object{{"isOK", 1}, {"rid", std::to_string(a)}, {"fp", record()}});
  ASSERT_EQ(end.status, 1);
  EXPECT_EQ(end.data.at("coin1"), world2->enteredRecord(3)->at("player").at("coin1"));
  EXPECT_EQ(world2->arenaRanking(), (std::vector<std::int64_t>{c, b, a}));
  const object mine = entry(3);
  EXPECT_EQ(mine.at("rk"), 1);
  const array& logs = mine.at("logs").as_array();
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0].at("t"), 1);
  EXPECT_EQ(logs[0].at("n"), "阿甲");
  EXPECT_EQ(logs[0].at("rk"), 1);
  const std::int64_t replay = logs[0].at("fid").as_int64();
  EXPECT_EQ(reports.submission(replay), record());
  const object theirEntry = entry(1);
  const array& theirs = theirEntry.at("logs").as_array();
  ASSERT_EQ(theirs.size(), 1u);
  EXPECT_EQ(theirs[0].at("t"), 4) << "challenged and lost";
  EXPECT_EQ(theirs[0].at("rk"), 3);
  EXPECT_EQ(theirs[0].at("fid"), replay);

  // A loss moves nobody; the rival's log reads a won defence.
  ASSERT_EQ(act(2, "arenaStart", object{{"rk", c}}).status, 1);
  ASSERT_EQ(act(2, "arenaEnd", object{{"isOK", 0}, {"rid", c}, {"fp", record()}}).status, 1);
  EXPECT_EQ(world2->arenaRanking(), (std::vector<std::int64_t>{c, b, a}));
  EXPECT_EQ(entry(3).at("logs").as_array().back().at("t"), 3);
  EXPECT_EQ(entry(2).at("logs").as_array().back().at("t"), 2);
}

TEST_F(StandinArenaActionsTest, RefusalsAnswerTheirCodeAndChangeNothing) {
  ASSERT_EQ(act(3, "arenaStart", object{{"rk", a}}).status, 1);
  const std::string before = state();
  struct Case {
    const char* what;
    std::uint64_t connection;
    const char* action;
    object data;
    int code;
  };
  const Case cases[] = {
      {"nothing entered",
       9,
       "arenaEnd",
       {{"isOK", 1}, {"rid", a}, {"fp", record()}},
       standin::kErrorNotEntered},
      {"an outcome of 2",
       3,
       "arenaEnd",
       {{"isOK", 2}, {"rid", a}, {"fp", record()}},
       standin::kErrorBadRequest},
      {"no outcome", 3, "arenaEnd", {{"rid", a}, {"fp", record()}}, standin::kErrorBadRequest},
      {"another rival",
       3,
       "arenaEnd",
       {{"isOK", 1}, {"rid", b}, {"fp", record()}},
       standin::kErrorNoChallenge},
      {"no challenge started",
       2,
       "arenaEnd",
       {{"isOK", 1}, {"rid", a}, {"fp", record()}},
       standin::kErrorNoChallenge},
      {"a record that is no record",
       3,
       "arenaEnd",
       {{"isOK", 1}, {"rid", a}, {"fp", "x|y:z"}},
       standin::kErrorBadArenaRecord},
      {"no record", 3, "arenaEnd", {{"isOK", 1}, {"rid", a}}, standin::kErrorBadArenaRecord},
      {"oneself", 3, "arenaStart", {{"rk", c}}, standin::kErrorChallengeSelf},
      {"nobody", 3, "arenaStart", {{"rk", 12345}}, standin::kErrorNotOnLadder},
      {"a place, not a number", 3, "arenaStart", {{"rk", "one"}}, standin::kErrorNotOnLadder},
      {"another place's reward", 3, "arenaReward", {{"rk", 1}}, standin::kErrorBadRequest},
  };
  for (const Case& k : cases) {
    const Reply reply = act(k.connection, k.action, k.data);
    EXPECT_EQ(reply.status, 0) << k.what;
    EXPECT_EQ(reply.message, value(k.code)) << k.what;
  }
  EXPECT_EQ(state(), before);
  // The challenge under way still ends once, and only once.
  EXPECT_EQ(act(3, "arenaEnd", object{{"isOK", 0}, {"rid", a}, {"fp", record()}}).status, 1);
  EXPECT_EQ(act(3, "arenaEnd", object{{"isOK", 0}, {"rid", a}, {"fp", record()}}).status, 0);
}

TEST_F(StandinArenaActionsTest, ChallengesRunOutAndCanBeBoughtForIngotsGiftOnesFirst) {
  for (std::int64_t i = 0; i < ArenaActions::kArenaChallenges; ++i) {
    ASSERT_EQ(act(3, "arenaStart", object{{"rk", a}}).status, 1) << i;
  }
  const Reply none = act(3, "arenaStart", object{{"rk", a}});
  EXPECT_EQ(none.message, value(standin::kErrorNoChallengesLeft));
  EXPECT_EQ(entry(3).at("c"), 0);
  const Reply bought = act(3, "arenaBuy");
  ASSERT_EQ(bought.status, 1);
  EXPECT_EQ(bought.data.at("coin3"), 2);
  EXPECT_EQ(bought.data.at("coin2"), 5);
  EXPECT_EQ(bought.data.at("c"), 1);
  EXPECT_EQ(world2->enteredRecord(3)->at("player").at("coin3"), 2);
  // 7 ingots left: not enough for another, and nothing changes.
  const Reply poor = act(3, "arenaBuy");
  EXPECT_EQ(poor.message, value(standin::kErrorArenaIngots));
  EXPECT_EQ(world2->enteredRecord(3)->at("player").at("coin2"), 5);
  EXPECT_EQ(act(3, "arenaStart", object{{"rk", a}}).status, 1);
}

TEST_F(StandinArenaActionsTest, ThePlaceEarnsItsRewardRowsAndTheLadderOutlivesARestart) {
  // Place 1: the row "arenaRewards" names for it.
  const Reply first = act(1, "arenaReward", object{{"rk", "1"}});
  ASSERT_EQ(first.status, 1);
  ASSERT_TRUE(first.data.is_array());
  EXPECT_FALSE(first.data.as_array().empty());
  for (const value& entry : first.data.as_array()) EXPECT_TRUE(entry.at("t").is_string());

  ASSERT_EQ(act(3, "arenaStart", object{{"rk", b}}).status, 1);
  ASSERT_EQ(act(3, "arenaEnd", object{{"isOK", 1}, {"rid", b}, {"fp", record()}}).status, 1);
  const std::vector<std::int64_t> ladder = world2->arenaRanking();
  ASSERT_EQ(ladder, (std::vector<std::int64_t>{a, c, b}));
  arena.reset();
  world2.reset();
  world2 = openWorld(file);
  arena = std::make_unique<ArenaActions>(*world2, reports);
  EXPECT_EQ(world2->arenaRanking(), ladder);
  standintest::signIn(*world2, "c", 3);
  ASSERT_EQ(world2->enter(3, object{{"id", c}}).status, 1);
  const object d = entry(3);
  EXPECT_EQ(d.at("rk"), 2);
  EXPECT_EQ(d.at("logs").as_array().size(), 1u);
  EXPECT_EQ(d.at("c"), ArenaActions::kArenaChallenges - 1);
}

}  // namespace
