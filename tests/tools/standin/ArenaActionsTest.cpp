// The stand-in's arena: the entry's place, cards and log, a new character's
// rivals among the rankings' generated players, the day's challenges and
// their purchase, the outcome that swaps places and keeps the
// battle as a replay, the reward of a place, refusals that change nothing,
// and a ladder that outlives a restart.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/ArenaActions.h"
#include "tools/standin/FightReports.h"
#include "tools/standin/RankActions.h"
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
    // Levels 63, 62, 61, above every player the rankings generate (at most
    // 60): c is third, b second, a first.
    for (auto [id, level] : {std::pair{a, 63}, std::pair{b, 62}, std::pair{c, 61}}) {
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
  // The first `n` places of the ladder.
  std::vector<std::int64_t> top(std::size_t n) const {
    std::vector<std::int64_t> ladder = world2->arenaRanking();
    ladder.resize(std::min(n, ladder.size()));
    return ladder;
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
  EXPECT_EQ(rivals[0].at("level"), 63);
  EXPECT_EQ(rivals[2].at("pid"), c);
  EXPECT_TRUE(d.at("logs").as_array().empty());
  EXPECT_EQ(d.at("coin1").as_array().size(), 2u);
  EXPECT_EQ(d.at("train").as_array().size(), 2u);
  EXPECT_EQ(act(9, "arenaEnter").status, 0) << "nothing entered";
}

TEST_F(StandinArenaActionsTest, ANewCharacterFindsTheRankingsPlayersAboveItAndCanTakeTheirPlace) {
  // A new character of level 1 stands below every generated player of a
  // higher level, as the rankings show him.
  const std::int64_t d = enter(*world2, "d", "阿丁", 4);
  ASSERT_GT(d, 0);
  const std::vector<std::int64_t> ladder = world2->arenaRanking();
  const auto at = std::find(ladder.begin(), ladder.end(), d);
  ASSERT_NE(at, ladder.end());
  const auto place = static_cast<std::int64_t>(at - ladder.begin()) + 1;
  EXPECT_GT(place, 100) << "below the generated players of higher levels";
  const object mine = entry(4);
  EXPECT_EQ(mine.at("rk"), place);
  // The cards: the places just above his, each a generated player with his
  // name, level and battle power, and his own last.
  const array& rivals = mine.at("rivals").as_array();
  ASSERT_EQ(rivals.size(), ArenaActions::kArenaRivals + 1);
  for (std::size_t i = 0; i < ArenaActions::kArenaRivals; ++i) {
    const std::int64_t id = ladder[static_cast<std::size_t>(place) - ArenaActions::kArenaRivals - 1 + i];
    const standin::RankedPlayer* generated = standin::generatedRankPlayer(id);
    ASSERT_NE(generated, nullptr) << i;
    EXPECT_EQ(rivals[i].at("pid"), id);
    EXPECT_EQ(rivals[i].at("rk"),
              place - static_cast<std::int64_t>(ArenaActions::kArenaRivals) + static_cast<std::int64_t>(i));
    EXPECT_EQ(rivals[i].at("n"), value(generated->name));
    EXPECT_EQ(rivals[i].at("level"), generated->level);
    EXPECT_EQ(rivals[i].at("CBE"), generated->power);
    EXPECT_EQ(rivals[i].at("rid"), generated->roleId);
  }
  EXPECT_EQ(rivals.back().at("pid"), d);

  // The one just above is challenged with his hero and beaten: the two swap
  // places, the log names him, and the rankings' arena list follows.
  const std::int64_t above = rivals[ArenaActions::kArenaRivals - 1].at("pid").as_int64();
  const Reply start = act(4, "arenaStart", object{{"rk", above}});
  ASSERT_EQ(start.status, 1);
  EXPECT_EQ(start.data.at("player").at("id"), above);
  EXPECT_EQ(start.data.at("player").at("name"), value(standin::generatedRankPlayer(above)->name));
  EXPECT_EQ(start.data.at("roles").as_array().size(), 1u);
  ASSERT_EQ(act(4, "arenaEnd", object{{"isOK", 1}, {"rid", above}, {"fp", record()}}).status, 1);
  const object after = entry(4);
  EXPECT_EQ(after.at("rk"), place - 1);
  EXPECT_EQ(after.at("logs").as_array().back().at("n"), value(standin::generatedRankPlayer(above)->name));
  const Reply page = world2->rankEnter(4, object{{"t", 3}, {"p", 1}});
  ASSERT_EQ(page.status, 1);
  EXPECT_EQ(page.data.at("mine").at("r"), place - 1);

  // One the ladder does not hold is still refused.
  EXPECT_EQ(
      act(4, "arenaStart", object{{"rk", standin::kFirstGeneratedRankId + standin::kRankGeneratedPlayers}})
          .message,
      value(standin::kErrorNotOnLadder));
}

// The places are the stand-in's own record, which only the arena's battles
// change: the players it walks about the town come and go and move nobody.
// (A passer-by of a higher level who came while a battle was played put the
// winner back at the place he had left: his log and window read 84, and the
// rankings 83 once the passer-by had gone.)
TEST_F(StandinArenaActionsTest, PassersByInTheTownMoveNobodysPlaceWhichTheWindowTheLogAndTheRankingsAgreeOn) {
  const std::int64_t d = enter(*world2, "d", "阿丁", 4);
  ASSERT_GT(d, 0);
  const object before = entry(4);
  const std::int64_t place = before.at("rk").as_int64();
  const array& rivals = before.at("rivals").as_array();
  ASSERT_GE(rivals.size(), 2u);
  const std::int64_t above = rivals[rivals.size() - 2].at("pid").as_int64();
  ASSERT_EQ(act(4, "arenaStart", object{{"rk", above}}).status, 1);
  // While the battle is played, a player of the town's company comes by,
  // above everyone by his level.
  ASSERT_TRUE(world2->putSimulated(standin::SimulatedPlayer{900001, "路人", 64, 4, 103, 0, 1, {20, 17}, 0, ""}));
  ASSERT_EQ(act(4, "arenaEnd", object{{"isOK", 1}, {"rid", above}, {"fp", record()}}).status, 1);
  const auto agree = [&](const char* when) {
    SCOPED_TRACE(when);
    const object now = entry(4);
    EXPECT_EQ(now.at("rk"), place - 1);
    EXPECT_EQ(now.at("logs").as_array().back().at("rk"), place - 1);
    const Reply page = world2->rankEnter(4, object{{"t", 3}, {"p", 1}});
    ASSERT_EQ(page.status, 1);
    EXPECT_EQ(page.data.at("mine").at("r"), place - 1);
  };
  agree("the passer-by in the town");
  ASSERT_TRUE(world2->removeSimulated(900001));
  agree("the passer-by gone");
  EXPECT_EQ(act(4, "arenaStart", object{{"rk", 900001}}).message, value(standin::kErrorNotOnLadder))
      << "no passer-by is challenged";
}

// A simulated player's battle power is reckoned from the sample world's
// tables for his lone hero (it showed 0): role 4's level row of level 20 (the
// highest the table holds up to his 30), its weapon's first level, the suit
// 青云靴 (SPD 6, MIS 2) and the middle cell's bonus. Without the suit, or
// without the tables, it is less.
TEST_F(StandinArenaActionsTest, ASimulatedPlayersPowerComesFromTheTablesForHisHero) {
  struct Case {
    std::int64_t roleId, level, suitId, power;
  };
  for (const Case& c : {Case{4, 30, 103, 738}, Case{4, 30, 0, 722}, Case{4, 5, 103, 301}, Case{1, 1, 0, 167},
                        Case{1, 2, 0, 194}, Case{99, 1, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << "role " << c.roleId << ", level " << c.level << ", suit " << c.suitId);
    EXPECT_EQ(standin::loneHeroPower(&tables, c.roleId, c.level, c.suitId), c.power);
  }
  EXPECT_EQ(standin::loneHeroPower(nullptr, 4, 30, 103), 0);
}

TEST_F(StandinArenaActionsTest, AWinOverAPlayerAboveSwapsThePlacesAndBothLogsKeepTheReplay) {
  ASSERT_EQ(act(3, "arenaStart", object{{"rk", a}}).status, 1);
  EXPECT_EQ(entry(3).at("c"), ArenaActions::kArenaChallenges - 1);
  const Reply end = act(3, "arenaEnd", object{{"isOK", 1}, {"rid", std::to_string(a)}, {"fp", record()}});
  ASSERT_EQ(end.status, 1);
  EXPECT_EQ(end.data.at("coin1"), world2->enteredRecord(3)->at("player").at("coin1"));
  EXPECT_EQ(top(3), (std::vector<std::int64_t>{c, b, a}));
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
  EXPECT_EQ(top(3), (std::vector<std::int64_t>{c, b, a}));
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
  ASSERT_GE(ladder.size(), 3u);
  ASSERT_EQ(std::vector<std::int64_t>(ladder.begin(), ladder.begin() + 3),
            (std::vector<std::int64_t>{a, c, b}));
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
