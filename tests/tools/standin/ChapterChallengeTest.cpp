// The stand-in's chapter challenge on a world in memory (and on a file for a
// restart): which chapters open, what a win, a kill and a reset change and
// what they cost, the chests they leave for "waitFetch", the enemies'
// rankings with their replays, what each refusal answers (changing nothing),
// and what lasts across "init" and a restart.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/PlayerLink.h"
#include "tests/tools/standin/StandinTestSupport.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/ChapterChallenge.h"
#include "tools/standin/FightReports.h"
#include "tools/standin/GuildPractice.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/Servers.h"
#include "tools/standin/WebEndpoint.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

// 2026-12-15, noon (UTC).
constexpr std::int64_t kChallengeNoon = 1797336000;

// Each test starts with the hero entered on connection 1, the story at chapter 2 and the clock
// held at a fixed noon. Requests go straight to the challenge object through act() or accepted(),
// and record() and waiting() then read the stored character, so a test can compare what a reply
// says with what was kept.
class StandinChapterChallengeTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  void SetUp() override {
    // The lambda reads the member at each call, so a test moves time on by changing "clock" alone.
    challenge.setClock([this] { return clock; });
    hero = enter("a", "阿甲", 1, 1);
    setStoryChapter(hero, 2);
  }

  // The ASSERT needs a function returning void. When it fails it leaves only this helper, and the
  // calling test goes on.
  void setStoryChapter(std::int64_t id, std::int64_t chapter) {
    ASSERT_TRUE(world.editRecord(
        id, [&](object& record) { standin::jsonObject(record, "player")["chapter"] = chapter; }));
  }
  // Both purses are set together because a bought reset draws on both: coin3 is spent first and
  // coin2 covers the rest.
  void setIngots(std::int64_t id, std::int64_t coin2, std::int64_t coin3) {
    ASSERT_TRUE(world.editRecord(id, [&](object& record) {
      object& player = standin::jsonObject(record, "player");
      player["coin2"] = coin2;
      player["coin3"] = coin3;
    }));
  }
  // An action the challenge does not take gives an empty optional. That fails the test, and the
  // made-up refusal returned instead keeps the caller from dereferencing nothing.
  Reply act(std::uint64_t connection, const std::string& action, const object& data = {}) {
    std::optional<Reply> reply = challenge.act(connection, action, data);
    EXPECT_TRUE(reply) << action;
    return reply ? *reply : Reply{0, value(-99)};
  }
  // An accepted action's "d".
  object accepted(std::uint64_t connection, const std::string& action, const object& data) {
    // After a refusal the test is marked failed and an empty object comes back, so a caller's at()
    // on it throws instead of reading a wrong value.
    const Reply reply = act(connection, action, data);
    EXPECT_EQ(reply.status, 1) << action << " " << boost::json::serialize(data) << ": "
                               << boost::json::serialize(reply.message.value_or(value()));
    return reply.status == 1 && reply.data.is_object() ? reply.data.as_object() : object{};
  }
  object chapterOf(std::uint64_t connection, std::int64_t chapter) {
    return accepted(connection, "tBoxEnter", object{{"chapter", chapter}});
  }
  // Wins over the chapter's first living enemy until none is left.
  void beatAll(std::uint64_t connection, std::int64_t chapter) {
    // Chapter 2 has three enemies, so three rounds win and the fourth finds nobody alive and
    // returns. The bound keeps the loop from running forever should wins stop counting.
    for (int n = 0; n < 5; ++n) {
      const object d = chapterOf(connection, chapter);
      // A reference into "d", which is why the reply is held in a local first and not read from
      // the temporary.
      const array& lives = d.at("tbox").at("isLives").as_array();
      if (std::none_of(lives.begin(), lives.end(), [](const value& v) { return v == 1; })) return;
      // The request names no enemy: the challenge picks the first living one. Level 1 keeps the
      // stars low, and without "fight" no ranking is involved.
      accepted(connection, "tBoxHitEnd", object{{"chapter", chapter}, {"level", 1}});
    }
  }
  // Returns a copy, so a record taken before an action is a snapshot to compare with later. A
  // connection with no character entered gives an empty object.
  object record(std::uint64_t connection) { return world.enteredRecord(connection).value_or(object{}); }
  // Picks the entries of one type out of the record's "iwait" list, in their stored order. The
  // chapter chests are type 2.
  std::vector<object> waiting(std::uint64_t connection, std::int64_t type) {
    std::vector<object> found;
    object r = record(connection);
    for (const value& entry : standin::jsonList(r, "iwait")) {
      if (standin::jsonField(entry.as_object(), "type") == type) found.push_back(entry.as_object());
    }
    return found;
  }
  // The table holds a reward as JSON text. Parsing and serializing it again drops differences in
  // spacing, and the tests treat a chest's "items" the same way, so the two strings can be
  // compared. An id without a row gives an empty string.
  std::string rewardGoods(std::int64_t rewardId) {
    for (const value& row : tables.table("reward")->as_array()) {
      if (standin::jsonField(row.as_object(), "id") == rewardId) {
        return boost::json::serialize(boost::json::parse(row.as_object().at("reward").as_string()));
      }
    }
    return {};
  }

  // In seconds, so adding 86400 moves to the next day.
  std::int64_t clock = kChallengeNoon;
  // The order of these members matters: the reports take the web endpoint and the challenge takes
  // the reports, and members are built in the order they are declared. The world belongs to a base
  // class, so it exists before them all.
  standin::WebEndpoint web{0};
  standin::FightReports reports{web};
  standin::ChapterChallenge challenge{world, reports};
  std::int64_t hero = 0;
  // One sample battle in the form a client sends it, used wherever a test needs a record that is
  // accepted.
  const std::string submission = standin::encodeFightSubmission(standin::sampleFightRecords().front());
};

TEST_F(StandinChapterChallengeTest, ChapterTwoOpensWithTheStoryAndEachLaterOneOnceTheOneBeforeIsBeaten) {
  // The ids have gaps, so an enemy's place in the chapter is not its id: enemy 5 is the third of
  // chapter 2.
  EXPECT_EQ(challenge.enemiesOf(2), (std::vector<std::int64_t>{1, 2, 5}));
  EXPECT_TRUE(challenge.enemiesOf(1).empty()) << "chapter 1 has no challenge: its rows are practice boxes";

  const object d = chapterOf(1, 2);
  EXPECT_EQ(d.at("maxc"), 2);
  // The three lists run side by side, one place per enemy. A fresh chapter has no stars, everyone
  // alive, two free resets and three to buy. Comparing the text also fixes the order of the keys.
  EXPECT_EQ(boost::json::serialize(d.at("tbox")),
            R"({"chapter":2,"tbids":[1,2,5],"levels":[0,0,0],"isLives":[1,1,1],"re1":2,"re2":3})");
  EXPECT_EQ(act(1, "tBoxEnter", object{{"chapter", 3}}).message, value(standin::kErrorChapterClosed));

  // Two of three beaten: chapter 3 stays closed until the third falls.
  accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", 1}});
  // The same request again falls on enemy 2, since enemy 1 is no longer alive.
  accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", 1}});
  EXPECT_EQ(chapterOf(1, 2).at("maxc"), 2);
  accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", 1}});
  EXPECT_EQ(chapterOf(1, 2).at("maxc"), 3);
  EXPECT_EQ(chapterOf(1, 3).at("tbox").at("tbids"), (array{6, 7, 8}));
  // Revived enemies still count as beaten once.
  accepted(1, "tBoxReset", object{{"chapter", 2}});
  EXPECT_EQ(chapterOf(1, 3).at("maxc"), 3);

  // The story opens its own chapters; the one after them waits for the
  // last. Before the story's chapter 2, the first opens at the level the
  // world's "tboxLevel" names (3 in the sample world).
  const std::int64_t other = enter("b", "阿乙", 2, 2);
  // A setting that does not read as a whole number becomes 0. The check below pins it to 3, so
  // that "opensAt - 1" in the cases really is a level of 2, just too low.
  const std::int64_t opensAt = standin::textWhole(standin::worldSetting(&tables, "tboxLevel")).value_or(0);
  ASSERT_EQ(opensAt, 3);
  struct Case {
    std::int64_t story;
    std::int64_t level;
    std::int64_t most;  // 0: closed
  };
  // This character has beaten nobody, so only story and level decide. Story 1 at level 2 is closed
  // and at level 3 opens chapter 2, while level 20 opens no more than that. Story 9 still gives 6,
  // the last chapter with a challenge.
  for (const Case k : {Case{1, 1, 0}, Case{1, opensAt - 1, 0}, Case{1, opensAt, 2}, Case{1, 20, 2}, Case{2, 1, 2},
                       Case{4, 1, 4}, Case{6, 1, 6}, Case{9, 1, 6}}) {
    setStoryChapter(other, k.story);
    ASSERT_TRUE(world.editRecord(
        other, [&](object& record) { standin::jsonObject(record, "player")["level"] = k.level; }));
    const Reply reply = act(2, "tBoxEnter", object{{"chapter", 2}});
    if (k.most == 0) {
      EXPECT_EQ(reply.message, value(standin::kErrorChapterClosed)) << "story " << k.story << ", level " << k.level;
    } else {
      EXPECT_EQ(reply.data.at("maxc"), k.most) << "story " << k.story << ", level " << k.level;
    }
  }

  // A new character made with every feature open enters its first chapter.
  world.setAllFeatures(true);
  // The switch has to be on before this call, which makes the character. No story chapter is set
  // by hand here, unlike for the other two.
  enter("c", "阿丙", 3, 3);
  EXPECT_EQ(chapterOf(3, 2).at("maxc"), 2);
  world.setAllFeatures(false);
}

TEST_F(StandinChapterChallengeTest, AWinBeatsTheFirstLivingEnemyKeepsTheBestStarsAndLeavesItsChest) {
  object d = accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", 3}, {"fight", 500}});
  EXPECT_EQ(d.at("tbox").at("levels"), (array{3, 0, 0}));
  EXPECT_EQ(d.at("tbox").at("isLives"), (array{0, 1, 1}));
  EXPECT_EQ(d.at("sub"), 1) << "a first win places in an empty ranking";
  ASSERT_EQ(d.at("wait").as_array().size(), 1u);
  const object chest = d.at("wait").at(0).as_object();
  EXPECT_EQ(chest.at("type"), 2);
  // The chest carries its goods as JSON text inside a string, hence the parse before comparing.
  EXPECT_EQ(boost::json::serialize(boost::json::parse(chest.at("items").as_string())), rewardGoods(1))
      << "enemy 1's reward row";
  ASSERT_EQ(waiting(1, 2).size(), 1u);
  EXPECT_EQ(waiting(1, 2).front(), chest) << "the record keeps what the reply announced";

  // The next win is over the next living enemy, with no ranking asked.
  d = accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", 2}});
  EXPECT_EQ(d.at("tbox").at("levels"), (array{3, 2, 0}));
  EXPECT_EQ(d.at("sub"), 0);
  EXPECT_EQ(waiting(1, 2).size(), 2u);

  // Both chests go into the bag by "waitFetch"; the silver of reward 1 is there.
  const std::int64_t silver = standin::jsonField(record(1).at("player").as_object(), "coin1");
  // This goes to the world and not to the challenge: the chests lie in the record's common waiting
  // list, and one fetch by type takes them all.
  std::optional<Reply> fetched = world.act(1, "waitFetch", object{{"type", 2}});
  ASSERT_TRUE(fetched);
  ASSERT_EQ(fetched->status, 1) << boost::json::serialize(fetched->message.value_or(value()));
  EXPECT_EQ(fetched->data.at("delWids").as_array().size(), 2u);
  // The two chests together add 500 silver, all of it from reward 1.
  EXPECT_EQ(standin::jsonField(record(1).at("player").as_object(), "coin1"), silver + 500);
  EXPECT_TRUE(waiting(1, 2).empty());

  // After a reset a weaker win keeps the best stars, a better one raises them,
  // and a win without a level counts one standing.
  accepted(1, "tBoxReset", object{{"chapter", 2}});
  // The chapter is sent as text here and is read like the number. Enemy 1 had 3 stars, so a win
  // with 1 leaves 3.
  EXPECT_EQ(accepted(1, "tBoxHitEnd", object{{"chapter", "2"}, {"level", 1}}).at("tbox").at("levels"),
            (array{3, 2, 0}));
  // Enemy 2 had 2 stars and a win with 5 raises it. The level too may come as text.
  EXPECT_EQ(accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", "5"}}).at("tbox").at("levels"),
            (array{3, 5, 0}));
  EXPECT_EQ(accepted(1, "tBoxHitEnd", object{{"chapter", 2}}).at("tbox").at("levels"), (array{3, 5, 1}));
}

TEST_F(StandinChapterChallengeTest, KillBeatsEveryLivingEnemyBeatenBeforeWithAChestEach) {
  accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", 2}});
  // One living enemy without an earlier win is enough to refuse the whole kill.
  EXPECT_EQ(act(1, "tBoxKill", object{{"chapter", 2}}).message, value(standin::kErrorNeverBeaten))
      << "enemies 2 and 5 were never beaten";
  // Enemy 1 is already down, so this wins over 2 and 5. After it every enemy has stars, which is
  // what a kill needs once they are revived.
  beatAll(1, 2);
  accepted(1, "tBoxReset", object{{"chapter", 2}});
  // The three wins above left their chests unfetched, so the kill is measured by the increase,
  // from 3 to 6.
  const std::size_t before = waiting(1, 2).size();
  const object d = accepted(1, "tBoxKill", object{{"chapter", 2}});
  EXPECT_EQ(d.at("tbox").at("isLives"), (array{0, 0, 0}));
  EXPECT_EQ(d.at("sub"), 0);
  ASSERT_EQ(d.at("wait").as_array().size(), 3u);
  // Enemy 2 pays reward row 3: the row comes from the enemy's own data and is not its id.
  EXPECT_EQ(boost::json::serialize(boost::json::parse(d.at("wait").at(1).at("items").as_string())),
            rewardGoods(3))
      << "enemy 2's reward row";
  EXPECT_EQ(waiting(1, 2).size(), before + 3);
  EXPECT_EQ(act(1, "tBoxKill", object{{"chapter", 2}}).message, value(standin::kErrorNoLivingEnemy));
  EXPECT_EQ(act(1, "tBoxHitEnd", object{{"chapter", 2}}).message, value(standin::kErrorNoLivingEnemy));
}

TEST_F(StandinChapterChallengeTest, ResetsAreFreeFirstThenBoughtPerBeatenEnemyAndCountedByDay) {
  // A reset is refused when nobody is beaten, so the chapter is emptied first.
  beatAll(1, 2);
  setIngots(hero, 100, 20);
  // The first "tboxCoins" entry is 10: three beaten enemies cost 30.
  struct Step {
    std::int64_t re1, re2;  // left after the reset
    std::int64_t coin2, coin3;
  };
  // The first two resets use up the free ones and leave the purse alone. The third costs 3 x 10 =
  // 30: all 20 of coin3 go, then 10 of coin2, leaving 90 and 0.
  for (const Step k : {Step{1, 3, 100, 20}, Step{0, 3, 100, 20}, Step{0, 2, 90, 0}}) {
    const object d = accepted(1, "tBoxReset", object{{"chapter", 2}});
    EXPECT_EQ(d.at("tbox").at("re1"), k.re1);
    EXPECT_EQ(d.at("tbox").at("re2"), k.re2);
    EXPECT_EQ(d.at("tbox").at("isLives"), (array{1, 1, 1}));
    const object now = record(1);
    const object& player = now.at("player").as_object();
    EXPECT_EQ(standin::jsonField(player, "coin2"), k.coin2);
    EXPECT_EQ(standin::jsonField(player, "coin3"), k.coin3);
    // The count of resets to buy drops below 3 only once one is bought, so this tells paid steps
    // from free ones.
    if (k.re2 < 3) {
      EXPECT_EQ(d.at("coin2"), k.coin2) << "a bought reset tells the new totals";
      EXPECT_EQ(d.at("coin3"), k.coin3);
    } else {
      EXPECT_FALSE(d.contains("coin2")) << "a free reset costs nothing";
    }
    // Beats all three again, so that the next round has something to reset and the price stays at
    // three enemies.
    accepted(1, "tBoxKill", object{{"chapter", 2}});
  }
  // Two beaten cost 20: 19 ingots are too few, 20 of both kinds together do.
  accepted(1, "tBoxReset", object{{"chapter", 2}});
  // Set only after the reset above, which is itself a bought one and would spend from these
  // amounts.
  setIngots(hero, 10, 9);
  // Two single wins and no kill, because the price counts beaten enemies: 2 x 10 = 20 against 10 +
  // 9 = 19.
  accepted(1, "tBoxHitEnd", object{{"chapter", 2}});
  accepted(1, "tBoxHitEnd", object{{"chapter", 2}});
  object before = record(1);
  EXPECT_EQ(act(1, "tBoxReset", object{{"chapter", 2}}).message, value(standin::kErrorNoIngot));
  EXPECT_EQ(record(1), before) << "a refused reset changes nothing";
  setIngots(hero, 10, 10);
  object d = accepted(1, "tBoxReset", object{{"chapter", 2}});
  EXPECT_EQ(d.at("coin2"), 0);
  EXPECT_EQ(d.at("coin3"), 0);
  EXPECT_EQ(d.at("tbox").at("re2"), 0);
  // With enemies beaten again, the refusal below can only be about the count. The purse is at 0 by
  // now, so the answer also shows that the resets left are checked before the ingots.
  accepted(1, "tBoxKill", object{{"chapter", 2}});
  before = record(1);
  EXPECT_EQ(act(1, "tBoxReset", object{{"chapter", 2}}).message, value(standin::kErrorNoResetsLeft))
      << "the day's three bought resets are used";
  EXPECT_EQ(record(1), before);
  // The next day brings the resets back.
  clock += 86400;
  // The empty purse does not matter, as the new day's first reset is free. One of the two free
  // ones is then used.
  d = accepted(1, "tBoxReset", object{{"chapter", 2}});
  EXPECT_EQ(d.at("tbox").at("re1"), 1);
  EXPECT_EQ(d.at("tbox").at("re2"), 3);
}

TEST_F(StandinChapterChallengeTest, EachRefusalAnswersItsCodeAndChangesNothing) {
  // "what" only labels a failing case in the output.
  struct Case {
    const char* what;
    std::uint64_t connection;
    const char* action;
    object data;
    int code;
  };
  // No case may change the record, so they all share one hero and one snapshot. Connection 9 has
  // no character entered. Asking for the ranking in chapter 3, though it is still closed, answers
  // that the enemy does not belong there, not that the chapter is closed.
  const Case cases[] = {
      {"nothing entered", 9, "tBoxEnter", {{"chapter", 2}}, standin::kErrorNotEntered},
      {"nothing entered", 9, "tBoxRank", {{"chapter", 2}, {"tbid", 1}}, standin::kErrorNotEntered},
      {"no chapter", 1, "tBoxEnter", {}, standin::kErrorBadRequest},
      {"a chapter that is no number", 1, "tBoxEnter", {{"chapter", "二"}}, standin::kErrorBadRequest},
      {"a fractional chapter", 1, "tBoxEnter", {{"chapter", 2.5}}, standin::kErrorBadRequest},
      {"chapter 1", 1, "tBoxEnter", {{"chapter", 1}}, standin::kErrorChapterClosed},
      {"a chapter not open", 1, "tBoxReset", {{"chapter", 3}}, standin::kErrorChapterClosed},
      {"a chapter not open", 1, "tBoxHitEnd", {{"chapter", 3}}, standin::kErrorChapterClosed},
      {"chapter 7", 1, "tBoxEnter", {{"chapter", 7}}, standin::kErrorChapterClosed},
      {"level 0", 1, "tBoxHitEnd", {{"chapter", 2}, {"level", 0}}, standin::kErrorBadRequest},
      {"level 16", 1, "tBoxHitEnd", {{"chapter", 2}, {"level", 16}}, standin::kErrorBadRequest},
      {"a level that is no number",
       1,
       "tBoxHitEnd",
       {{"chapter", 2}, {"level", "三"}},
       standin::kErrorBadRequest},
      {"far too little power",
       1,
       "tBoxHitEnd",
       {{"chapter", 2}, {"fight", -100000001}},
       standin::kErrorBadRequest},
      {"too much power", 1, "tBoxHitEnd", {{"chapter", 2}, {"fight", 100000001}}, standin::kErrorBadRequest},
      {"nothing beaten to reset", 1, "tBoxReset", {{"chapter", 2}}, standin::kErrorNothingToReset},
      {"a kill over enemies never beaten", 1, "tBoxKill", {{"chapter", 2}}, standin::kErrorNeverBeaten},
      {"no enemy named", 1, "tBoxRank", {{"chapter", 2}}, standin::kErrorBadRequest},
      {"a practice box of chapter 1",
       1,
       "tBoxRank",
       {{"chapter", 2}, {"tbid", 3}},
       standin::kErrorNoSuchEnemy},
      {"another chapter's enemy", 1, "tBoxRank", {{"chapter", 3}, {"tbid", 1}}, standin::kErrorNoSuchEnemy},
      {"no record awaited",
       1,
       "tBoxSub",
       {{"chapter", 2}, {"tbid", 1}, {"news", submission}},
       standin::kErrorNoRecordAwaited},
      {"a record that is no text",
       1,
       "tBoxSub",
       {{"chapter", 2}, {"tbid", 1}, {"news", 12}},
       standin::kErrorBadRequest},
  };
  const object before = record(1);
  for (const Case& k : cases) {
    const Reply reply = act(k.connection, k.action, k.data);
    EXPECT_EQ(reply.status, 0) << k.what;
    EXPECT_EQ(reply.message, value(k.code)) << k.what << ": " << k.action;
  }
  EXPECT_EQ(record(1), before) << "nothing changed";

  // An awaited record that does not read as a battle is refused, and the
  // record is still awaited.
  ASSERT_EQ(accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", 1}, {"fight", 80}}).at("sub"), 1);
  // Taken after the win, so it includes the wait for enemy 1's record, which the bad submissions
  // below must leave in place.
  const object awaiting = record(1);
  // Three ways to fail: a text that is no encoded battle, a well encoded one whose JSON is a plain
  // list, and one four characters longer than the limit.
  for (const std::string& bad : {std::string("bm90IGEgcmVjb3Jk"), standin::encodeFightSubmission("[1,2]"),
                                 std::string(standin::kChallengeMostRecordText + 4, 'A')}) {
    EXPECT_EQ(act(1, "tBoxSub", object{{"chapter", 2}, {"tbid", 1}, {"news", bad}}).message,
              value(standin::kErrorBadRecord));
  }
  EXPECT_EQ(record(1), awaiting);
  // The win alone places nobody. The ranking fills only when the battle record is accepted.
  EXPECT_EQ(accepted(1, "tBoxRank", object{{"chapter", 2}, {"tbid", 1}}).at("ranks"), array{});
  accepted(1, "tBoxSub", object{{"chapter", 2}, {"tbid", 1}, {"news", submission}});
  EXPECT_EQ(act(1, "tBoxSub", object{{"chapter", 2}, {"tbid", 1}, {"news", submission}}).message,
            value(standin::kErrorNoRecordAwaited))
      << "a record is taken once";
}

TEST_F(StandinChapterChallengeTest, TheRankingKeepsTheThreeWeakestFirstWinsWithTheirReplays) {
  struct Player {
    const char* sid;
    const char* name;
    std::int64_t power;
    int sub;  // what the win asks
  };
  // The first three fill the ranking as 500, 700, 900. With 1000, 丁四 is above all of them and is
  // not asked for a record. Then 600 pushes out 900, leaving 500, 600, 700.
  const Player players[] = {{"p1", "甲一", 900, 1},
                            {"p2", "乙二", 500, 1},
                            {"p3", "丙三", 700, 1},
                            {"p4", "丁四", 1000, 0},
                            {"p5", "戊五", 600, 1}};
  // The players take connections 11 to 15, clear of the hero on connection 1.
  std::uint64_t connection = 10;
  for (const Player& p : players) {
    ++connection;
    const std::int64_t id = enter(p.sid, p.name, connection);
    setStoryChapter(id, 2);
    const object d =
        accepted(connection, "tBoxHitEnd", object{{"chapter", 2}, {"level", 2}, {"fight", p.power}});
    EXPECT_EQ(d.at("sub"), p.sub) << p.name;
    // A record is sent only where the win asked for one; otherwise it would be refused as not
    // awaited.
    if (p.sub == 1)
      accepted(connection, "tBoxSub", object{{"chapter", 2}, {"tbid", 1}, {"news", submission}});
  }
  // The hero reads the ranking without ever having fought enemy 1.
  const array ranks = accepted(1, "tBoxRank", object{{"chapter", 2}, {"tbid", 1}}).at("ranks").as_array();
  ASSERT_EQ(ranks.size(), 3u);
  const char* names[] = {"乙二", "戊五", "丙三"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(ranks[i].at("name"), names[i]);
    EXPECT_EQ(ranks[i].at("rank"), static_cast<std::int64_t>(i) + 1);
    // Each place's replay is the battle that player sent.
    EXPECT_TRUE(reports.submission(ranks[i].at("fid").as_int64()).has_value());
  }
  // The hero was the first character made in this world, so 甲一 has the next id.
  EXPECT_FALSE(challenge.replayOf(1, standin::World::kFirstCharacterId + 1).has_value())
      << "甲一 (900) dropped out when 戊五 (600) came";
  EXPECT_EQ(accepted(1, "tBoxRank", object{{"chapter", 2}, {"tbid", 2}}).at("ranks"), array{})
      << "another enemy's ranking is its own";
}

TEST_F(StandinChapterChallengeTest, AWeakTeamsPowerOfZeroOrBelowIsAWinRankedAtZero) {
  // The client's power sum can come out at zero or below for weak heroes.
  const object zero = accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", 2}, {"fight", 0}});
  EXPECT_EQ(zero.at("sub"), 1) << "it places in an empty ranking";
  // Enemy 1 is down, so this win goes to enemy 2. A small negative power is accepted; only one far
  // below zero is refused as a bad request.
  const object below = accepted(1, "tBoxHitEnd", object{{"chapter", 2}, {"level", 2}, {"fight", -5}});
  EXPECT_EQ(below.at("tbox").at("isLives"), (array{0, 0, 1}));
}

TEST_F(StandinChapterChallengeTest, ProgressChestsAndRankingsLastAcrossInitAndARestart) {
  // Declared before the worlds that open a file in it, so it is destroyed after them.
  vxtest::TempDir data;
  const std::string file = (data / "world.sqlite3").string();
  {
    // The world lives only in this block. It is closed at the brace, so what the second one knows
    // can come only from the file.
    std::unique_ptr<standin::World> kept = openWorld(file);
    standin::ChapterChallenge first(*kept, reports);
    const std::int64_t id = enter(*kept, "k", "阿庚", 4);
    ASSERT_TRUE(kept->editRecord(id, [](object& r) { standin::jsonObject(r, "player")["chapter"] = 2; }));
    ASSERT_EQ(first.act(4, "tBoxHitEnd", object{{"chapter", 2}, {"level", 4}, {"fight", 321}})->status, 1);
    ASSERT_EQ(first.act(4, "tBoxSub", object{{"chapter", 2}, {"tbid", 1}, {"news", submission}})->status, 1);
    // No level and no power: enemy 2 gets one star and no record is awaited. The free reset that
    // follows leaves one, which is the "re1" expected after the restart.
    ASSERT_EQ(first.act(4, "tBoxHitEnd", object{{"chapter", 2}})->status, 1);
    ASSERT_EQ(first.act(4, "tBoxReset", object{{"chapter", 2}})->status, 1);
    // "init" sends the record with its challenge and chests.
    object init = *kept->enteredRecord(4);
    EXPECT_EQ(standin::jsonList(init, "iwait").size(), 2u);
    EXPECT_TRUE(init.contains("challenge"));
  }
  // New reports that hold nothing of the first run, so a replay found in them must have come back
  // from the saved world.
  standin::WebEndpoint otherWeb{0};
  standin::FightReports restarted{otherWeb};
  std::unique_ptr<standin::World> again = openWorld(file);
  standin::ChapterChallenge second(*again, restarted);
  // The same channel user on a new connection. The file's world has a single character, so its id
  // is the first one, whatever the fixture's own world holds.
  standintest::signIn(*again, "k", 5);
  ASSERT_EQ(again->enter(5, object{{"id", standin::World::kFirstCharacterId}}).status, 1);
  const Reply d = *second.act(5, "tBoxEnter", object{{"chapter", 2}});
  ASSERT_EQ(d.status, 1);
  // The stars 4 and 1 outlast both the reset and the restart, and the reset's revival is kept too.
  EXPECT_EQ(boost::json::serialize(d.data.at("tbox")),
            R"({"chapter":2,"tbids":[1,2,5],"levels":[4,1,0],"isLives":[1,1,1],"re1":1,"re2":3})");
  object init = *again->enteredRecord(5);
  EXPECT_EQ(standin::jsonList(init, "iwait").size(), 2u);
  const Reply ranks = *second.act(5, "tBoxRank", object{{"chapter", 2}, {"tbid", 1}});
  ASSERT_EQ(ranks.data.at("ranks").as_array().size(), 1u);
  EXPECT_EQ(ranks.data.at("ranks").at(0).at("name"), "阿庚");
  EXPECT_EQ(restarted.submission(ranks.data.at("ranks").at(0).at("fid").as_int64()), submission)
      << "the replay is served again after the restart";
}

// Over the game link of the stand-in's servers: the challenge's actions are
// answered (never as unknown), and a ranked win's replay is fetched as the
// client fetches it, through "fightReport" and the web server.
TEST(StandinChapterChallengeLinkTest, TheServersAnswerTheChallengeAndServeItsRankedReplays) {
  standin::ServersOptions options;
  options.sittingPush = std::chrono::milliseconds(0);
  standin::Servers servers(options);
  standintest::PlayerLink link(servers, "a", "阿甲");
  // Refused with the challenge's own code, which shows that the servers pass the action on to it.
  EXPECT_EQ(link.ask("tBoxEnter", object{{"chapter", 1}}).at("m"), standin::kErrorChapterClosed);
  ASSERT_TRUE(servers.world().editRecord(
      link.id, [](object& record) { standin::jsonObject(record, "player")["chapter"] = 2; }));
  const object entered = link.ask("tBoxEnter", object{{"chapter", 2}});
  ASSERT_EQ(entered.at("s"), 1);
  EXPECT_EQ(entered.at("d").at("tbox").at("tbids"), (array{1, 2, 5}));

  const std::string sent = standin::encodeFightSubmission(standin::sampleFightRecords().front());
  ASSERT_EQ(link.ask("tBoxHitEnd", object{{"chapter", 2}, {"level", 2}, {"fight", 300}}).at("d").at("sub"),
            1);
  ASSERT_EQ(link.ask("tBoxSub", object{{"chapter", 2}, {"tbid", 1}, {"news", sent}}).at("s"), 1);
  const object ranks = link.ask("tBoxRank", object{{"chapter", 2}, {"tbid", 1}});
  ASSERT_EQ(ranks.at("s"), 1);
  ASSERT_EQ(ranks.at("d").at("ranks").as_array().size(), 1u);
  // The "fid" of a place in the ranking is the id that "fightReport" takes.
  const object report = link.ask("fightReport", object{{"id", ranks.at("d").at("ranks").at(0).at("fid")}});
  ASSERT_EQ(report.at("s"), 1);
  const std::string url(report.at("d").at("url").as_string());
  // Only the path is taken from the address, from the report folder on, and the request goes to
  // this test's own web port whatever host the address names. An address without that folder would
  // make substr throw.
  const standintest::HttpReply served =
      standintest::httpGet(servers.web().port(), url.substr(url.find(standin::kFightReportFolder)));
  EXPECT_EQ(served.status, 200);
  // The web server gives back exactly the text the client sent, still encoded.
  EXPECT_EQ(served.body, sent);
  // The chest is fetched as the client fetches it.
  const object fetched = link.ask("waitFetch", object{{"type", 2}});
  EXPECT_EQ(fetched.at("s"), 1);
  // One win, so one chest leaves the waiting list.
  EXPECT_EQ(fetched.at("d").at("delWids").as_array().size(), 1u);
}

}  // namespace
