// The stand-in's boss events on a world in memory and a clock the tests
// move: the world boss from its notice through battles, cool-downs and buffs
// to its end, the refusals (which change nothing), a guild's boss at its
// weekly time and its setting, and what a restart keeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/BossEvents.h"
#include "tools/standin/FightReports.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/GuildPractice.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/WebEndpoint.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

// Wednesday 16 December 2026, 10:00 UTC.
constexpr std::int64_t kBossWednesday = 1797415200;
// Seconds in a day, for stepping from that Wednesday to other weekdays: two days on is Friday,
// five days on is the next Monday.
constexpr std::int64_t kBossDay = 86400;

// Time stands still unless a test changes "now", so cool-downs and remaining times can be compared
// exactly. The pushes gather in the bench until taken() empties them.
class StandinBossEventsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  using Pushed = standintest::Pushed;

  // Characters a (connection 1) leading guild "青龙会", b (3) a member of it,
  // c (5) in no guild; the map of a and c has shown, b's not yet.
  void SetUp() override {
    // The third argument is the connection, and the tests act through it: 1 for a, 3 for b, 5 for
    // c. The returned ids name the characters wherever a record is edited.
    a = enter("a", "阿甲", 1, 1);
    b = enter("b", "阿乙", 3, 2);
    c = enter("c", "阿丙", 5, 3);
    ASSERT_EQ(guilds.found(standin::ListedPlayer{a, "阿甲", 1, 1}, "青龙会").status, 1);
    guild = guilds.membership(a)->guild;
    ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{b, "阿乙", 2, 1}, 6).status, 1);
    // Through this callback the guild's "actiInfo" answer learns about its boss. The weekly-time
    // test reads "allyBoss" and "allyBossTime" from that answer.
    guilds.setBossActivity([this](std::int64_t id) { return bosses.guildActivityLocked(id); });
    // Each purse starts with 25 "coin2" and 5 "coin3", 30 in all. The amounts expected after a
    // purchase follow from this: a price of 20 leaves 10 and 0.
    for (std::int64_t id : {a, b, c}) {
      ASSERT_TRUE(world.editRecord(id, [](object& r) {
        object& p = r["player"].as_object();
        p["coin2"] = 25;
        p["coin3"] = 5;
      }));
    }
    // Connection 3 is left out on purpose, so a test can call ready(3) later and see what a
    // latecomer is sent.
    bosses.ready(1);
    bosses.ready(5);
    // Drops whatever the set-up itself pushed, so that each test counts its own pushes alone.
    taken();
  }

  // An empty optional means the action was not answered at all. The expectation records that
  // failure but lets the test run on, so a Reply of status 0 with -99 is returned in place of
  // reading an empty optional.
  Reply act(std::uint64_t connection, const std::string& action, const object& data = {}) {
    std::optional<Reply> reply = bosses.act(connection, action, data);
    EXPECT_TRUE(reply) << action;
    return reply ? *reply : Reply{0, value(-99)};
  }
  // A battle begun and reported by the character on `connection`.
  Reply fight(std::uint64_t connection, std::int64_t hurt, const char* prefix = "boss") {
    // The prefix picks the boss: "boss" gives "bossStart" and "bossFinish", "allyBoss" gives
    // "allyBossStart" and "allyBossFinish". The start must succeed, so a caller has to wait out
    // the fighter's cool-down first.
    EXPECT_EQ(act(connection, std::string(prefix) + "Start").status, 1);
    return act(connection, std::string(prefix) + "Finish", object{{"hurt", hurt}});
  }
  // Copies the matching pushes in the order they were sent and leaves the list as it is. Without a
  // taken() between two steps, the second count includes the pushes of the first.
  std::vector<Pushed> named(const std::string& name) {
    std::vector<Pushed> found;
    for (const Pushed& p : pushes) {
      if (p.name == name) found.push_back(p);
    }
    return found;
  }
  // Works for a, b and c alone: an id that is neither a nor b is read as c's, on connection 5.
  object coins(std::int64_t id) {
    object record = *world.enteredRecord(id == a ? 1 : id == b ? 3 : 5);
    const object& p = record.at("player").as_object();
    return object{{"coin2", p.at("coin2")}, {"coin3", p.at("coin3")}};
  }
  // One text to compare before and after a refusal: the world boss's HP, then each character's
  // world cool-down and whole "player" object. The guild's boss and its set time are not in it, so
  // a test must check those separately.
  std::string state() {
    std::optional<standin::BossEvent> event = bosses.current(standin::kWorldBoss);
    std::string text = event ? std::to_string(event->hp) : "none";
    for (std::uint64_t connection : {1, 3, 5}) {
      text += " " + boost::json::serialize(act(connection, "bossCdTimes").data);
      if (std::optional<object> record = world.enteredRecord(connection)) {
        text += boost::json::serialize(record->at("player"));
      }
    }
    return text;
  }

  // The boss events read this through a lambda at each call, so assigning to it moves their clock
  // at once, backwards too.
  std::int64_t now = kBossWednesday;
  standin::WebEndpoint web{0};
  standin::FightReports reports{web};
  standin::GuildActions guilds{world};
  // Members are built in the order they are declared, so "now" and "reports" must stay above this
  // line, which captures the one and takes the address of the other. The world belongs to the base
  // class and exists before them.
  standin::BossEvents bosses{world, &reports, [this] { return now; }};
  std::int64_t a = 0, b = 0, c = 0, guild = 0;
};

TEST(StandinBossCoolDown, FollowsTheDamageBands) {
  // The pairs sit on both sides of the band edges: 99999 still gives 20 seconds and 100000 already
  // 35. The battles in the tests below do a few hundred damage at most, which is why their
  // cool-down is 20 seconds.
  const std::vector<std::pair<std::int64_t, std::int64_t>> bands{{0, 20},      {99999, 20},  {100000, 35},
                                                                 {199999, 35}, {200000, 50}, {300000, 75},
                                                                 {400000, 75}, {500000, 85}, {1400000, 175}};
  for (const auto& [hurt, seconds] : bands) EXPECT_EQ(standin::bossCoolDown(hurt), seconds) << hurt;
}

// The notice reaches each character whose map has shown, once; battles take
// the boss's HP, rank the fighters and tell everyone told of the event; a
// cool-down follows each battle that did damage.
TEST_F(StandinBossEventsTest, TheWorldBossFromItsNoticeToItsEnd) {
  // With no event scheduled, a tick has nothing to tell even those whose map has shown.
  bosses.tick();
  EXPECT_TRUE(taken().empty());
  bosses.openIn(60);
  // Two ticks at the same moment: the first sends the notices, the second must add none, or the
  // counts below would double.
  bosses.tick();
  bosses.tick();
  // The guild's boss keeps it company (a's guild).
  EXPECT_EQ(named("allyBossNotice").size(), 1u);
  std::vector<Pushed> told = named("bossNotice");
  taken();
  ASSERT_EQ(told.size(), 2u);
  EXPECT_EQ(told[0].connection, 1u);
  EXPECT_EQ(told[0].name, "bossNotice");
  EXPECT_EQ(told[0].data, value(object{{"times", 60}}));
  EXPECT_EQ(told[1].connection, 5u);
  // b's map shows half a minute later.
  now += 30;
  // No tick is needed here: ready() itself sends the notice of an event already announced, with
  // the time left now, 60 - 30 = 30.
  bosses.ready(3);
  told = named("bossNotice");
  taken();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].data, value(object{{"times", 30}}));

  // Entering is allowed during the notice, while starting a battle is refused until the event
  // opens. "eTime" runs to the end of the event: 30 seconds to its start and 1800 of the event
  // itself.
  Reply entered = act(1, "bossEnter");
  ASSERT_EQ(entered.status, 1);
  EXPECT_EQ(
      entered.data,
      value(object{{"eTime", 30 + 1800}, {"blid", 1}, {"hp", 4000}, {"mhp", 4000}, {"buff", object{}}}));
  EXPECT_EQ(act(1, "bossStart").message, value(standin::kErrorBossNotOpen));

  // The clock now stands exactly on the start, and a battle may begin from that second.
  now += 30;
  Reply reported = fight(1, 300);
  ASSERT_EQ(reported.status, 1);
  EXPECT_EQ(reported.data, value(object{{"hurt", 300}, {"hurts", array{300}}, {"names", array{"阿甲"}}}));
  ASSERT_EQ(fight(5, 350).status, 1);
  // The ranking goes by damage, highest first, not by who fought first. "hurts" and "names" are
  // parallel lists, so 350 belongs to the first name.
  reported = fight(3, 200);
  EXPECT_EQ(reported.data,
            value(object{
                {"hurt", 200}, {"hurts", array{350, 300, 200}}, {"names", array{"阿丙", "阿甲", "阿乙"}}}));
  const std::vector<Pushed> hp = named("bossHp");
  ASSERT_EQ(hp.size(), 9u);  // three reports to three characters
  // 300 + 350 + 200 = 850 damage so far, which leaves 3150 HP.
  EXPECT_EQ(hp.back().data, value(object{{"hp", 4000 - 850}}));
  EXPECT_EQ(named("bossRank").back().data,
            value(object{{"hurts", array{350, 300, 200}}, {"names", array{"阿丙", "阿甲", "阿乙"}}}));
  taken();

  // A's cool-down; a battle may begin in its last two seconds.
  EXPECT_EQ(act(1, "bossCdTimes").data, value(object{{"times", 20}, {"mtimes", 20}}));
  EXPECT_EQ(act(1, "bossStart").message, value(standin::kErrorBossCooling));
  // 18 of the 20 seconds pass. "times" is what is left, "mtimes" the whole length, so the second
  // stays 20 until the cool-down is over and both become 0.
  now += 18;
  EXPECT_EQ(act(1, "bossCdTimes").data, value(object{{"times", 2}, {"mtimes", 20}}));
  EXPECT_EQ(act(1, "bossStart").status, 1);
  // A battle of 0 damage is reported and starts no cool-down.
  EXPECT_EQ(act(1, "bossFinish", object{{"hurt", "0"}}).data.at("hurt"), 300);
  EXPECT_EQ(act(1, "bossCdTimes").data, value(object{{"times", 2}, {"mtimes", 20}}));
  now += 2;
  EXPECT_EQ(act(1, "bossCdTimes").data, value(object{{"times", 0}, {"mtimes", 0}}));

  // The damage is taken from what is left, at most.
  now += 60;
  // 3150 HP were left: this 350 and the nine rounds of 300 below bring it down to exactly 100.
  // Each minute's step is longer than the 20-second cool-down.
  ASSERT_EQ(fight(5, 350).status, 1);
  for (int round = 0; round < 9; ++round) {
    now += 60;
    ASSERT_EQ(fight(1, 300).status, 1);
  }
  now += 60;
  EXPECT_EQ(act(5, "bossStart").status, 1);
  const std::string news = standin::encodeFightSubmission(standin::sampleFightRecords().front());
  // 401 is more than a tenth of the boss's 4000 HP, so the report must carry a readable record of
  // the battle. It is accepted although just 100 HP are left, so a report is not refused for
  // exceeding what remains.
  reported = act(5, "bossFinish", object{{"hurt", 401}, {"news", news}});
  ASSERT_EQ(reported.status, 1);
  // The battle's record is kept as a replay.
  const std::int64_t next = reports.store("later");
  EXPECT_EQ(reports.submission(next - 1), news);
  // Two battles of 350 count in full and the last for the 100 that was left, which makes 800.
  EXPECT_EQ(reported.data.at("hurt"), 350 + 350 + 100);
  EXPECT_EQ(named("bossHp").back().data, value(object{{"hp", 0}}));
  // The event's time has not run out here. A boss at 0 HP closes both starting and entering.
  EXPECT_EQ(act(3, "bossStart").message, value(standin::kErrorBossNotOpen));
  EXPECT_EQ(act(3, "bossEnter").message, value(standin::kErrorBossNotOpen));
}

TEST_F(StandinBossEventsTest, TheEventEndsWithItsTimeAndNoNoticeComesAfter) {
  bosses.openIn(0);
  // One second before the end: 1800 - 1799 leaves an "eTime" of 1. At second 1800 the event is
  // already closed to new battles.
  now += 1799;
  EXPECT_EQ(act(1, "bossEnter").data.at("eTime"), 1);
  ASSERT_EQ(act(1, "bossStart").status, 1);
  now += 1;
  EXPECT_EQ(act(3, "bossStart").message, value(standin::kErrorBossNotOpen));
  // A battle begun in time is still counted.
  EXPECT_EQ(act(1, "bossFinish", object{{"hurt", 100}}).status, 1);
  taken();
  bosses.ready(3);
  bosses.tick();
  EXPECT_TRUE(named("bossNotice").empty());
  // Another event is scheduled only once this one is past.
  now -= 100;
  // Stepping back 100 seconds puts the clock inside the event again, so openIn() must leave it as
  // it is. The start stays where it was and does not become ten seconds from now.
  bosses.openIn(10);
  EXPECT_EQ(bosses.current(standin::kWorldBoss)->starts, kBossWednesday);
}

TEST_F(StandinBossEventsTest, EachRefusalAnswersItsCodeAndChangesNothing) {
  bosses.openIn(0);
  // Leaves a with a cool-down running and no battle open, since the report used up the battle
  // begun.
  ASSERT_EQ(fight(1, 300).status, 1);
  // Gives b an open battle, so that its bad reports get as far as the checks on damage and record
  // instead of failing for want of a battle.
  ASSERT_EQ(act(3, "bossStart").status, 1);
  ASSERT_TRUE(world.editRecord(c, [](object& r) {
    r["player"].as_object()["coin2"] = 0;
    r["player"].as_object()["coin3"] = 0;
  }));
  ASSERT_EQ(act(5, "bossStart").status, 1);
  // Even 10 damage starts a cool-down, so c now has one to end and an empty purse. The clock does
  // not move in this test, so it still runs when its case comes.
  ASSERT_EQ(act(5, "bossFinish", object{{"hurt", 10}}).status, 1);
  taken();
  const std::string before = state();
  const std::string news = standin::encodeFightSubmission(standin::sampleFightRecords().front());

  struct Case {
    const char* what;
    std::uint64_t connection;
    const char* action;
    object data;
    int code;
  };
  // The times are weekday-hour-minute, with Monday as 1. "1-20-30" is a valid time that is already
  // past on this Wednesday. "3-09-30" is past as well, yet answers that it is invalid: the list of
  // allowed times is checked before the calendar.
  const std::vector<Case> cases{
      {"a report without a battle begun", 1, "bossFinish", object{{"hurt", 10}}, standin::kErrorNoBossFight},
      {"a negative damage", 3, "bossFinish", object{{"hurt", -1}}, standin::kErrorBadRequest},
      {"more than the boss's HP", 3, "bossFinish", object{{"hurt", 4001}}, standin::kErrorBadRequest},
      {"no damage", 3, "bossFinish", object{}, standin::kErrorBadRequest},
      {"a damage that is no number", 3, "bossFinish", object{{"hurt", "12a"}}, standin::kErrorBadRequest},
      {"a tenth and more without a record", 3, "bossFinish", object{{"hurt", 401}}, standin::kErrorBadRecord},
      {"a record that does not read", 3, "bossFinish", object{{"hurt", 401}, {"news", "bm90IGEgcmVjb3Jk"}},
       standin::kErrorBadRecord},
      {"a record that is no text", 3, "bossFinish", object{{"hurt", 401}, {"news", 7}},
       standin::kErrorBadRecord},
      {"ending no cool-down", 3, "bossCdEnd", object{}, standin::kErrorNotCooling},
      {"ending a cool-down without ingots", 5, "bossCdEnd", object{}, standin::kErrorNoIngot},
      {"a buff without ingots", 5, "bossAddBuff", object{}, standin::kErrorNoIngot},
      {"a guild's boss without a guild", 5, "allyBossEnter", object{}, standin::kErrorNoGuild},
      {"a guild's cool-down without a guild", 5, "allybossCdEnd", object{}, standin::kErrorNoGuild},
      {"the guild's cool-down while none runs", 1, "allybossCdEnd", object{}, standin::kErrorNotCooling},
      {"a guild's report without a battle", 1, "allyBossFinish", object{{"hurt", 5}},
       standin::kErrorNoBossFight},
      {"a boss time without the right", 3, "allySetBossTime", object{{"t", "5-13-30"}},
       standin::kErrorNoRight},
      {"a boss time on day 8", 1, "allySetBossTime", object{{"t", "8-20-30"}},
       standin::kErrorBossTimeInvalid},
      {"a boss time not on the list", 1, "allySetBossTime", object{{"t", "5-20-31"}},
       standin::kErrorBossTimeInvalid},
      {"a boss time without its dash", 1, "allySetBossTime", object{{"t", "5-2030"}},
       standin::kErrorBossTimeInvalid},
      {"a boss time that is no text", 1, "allySetBossTime", object{{"t", 5}}, standin::kErrorBossTimeInvalid},
      {"a boss time past this week", 1, "allySetBossTime", object{{"t", "1-20-30"}},
       standin::kErrorBossTimePassed},
      {"a boss time at another hour", 1, "allySetBossTime", object{{"t", "3-09-30"}},
       standin::kErrorBossTimeInvalid},
      {"no character entered", 9, "bossEnter", object{}, standin::kErrorNotEntered},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const Reply reply = act(test.connection, test.action, test.data);
    EXPECT_EQ(reply.status, 0);
    // A refusal has status 0 and its code in the message. The state must match the text taken
    // before the first case, so one case cannot hide what another changed, and nobody may be told
    // of a refusal.
    EXPECT_EQ(reply.message, value(test.code));
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(taken().empty());
  }
  // The guild's time is not part of state(), so it is checked here: all the refused settings left
  // it at its first value.
  EXPECT_EQ(act(1, "allyGetBossTime").data.at("t"), "3-20-30");
  // B's battle begun before the refusals still counts.
  EXPECT_EQ(act(3, "bossFinish", object{{"hurt", 401}, {"news", news}}).data.at("hurt"), 401);
}

// Ending a cool-down costs "bossCdCoin2" for each of its seconds, gift ingots
// first; buffs cost "bossBuffCoin2" each, five at most, and go to every
// battle's "bossEnter".
TEST_F(StandinBossEventsTest, CoolDownsEndAndBuffsAreBoughtWithIngots) {
  bosses.openIn(0);
  ASSERT_EQ(fight(1, 300).status, 1);
  // 15 seconds are left, but the price is for the whole length of the cool-down: 20 ingots and not
  // 15.
  now += 5;
  Reply ended = act(1, "bossCdEnd");
  ASSERT_EQ(ended.status, 1);
  // 20 s at 1 ingot each: the 5 gift ingots, then 15 of the 25 bought.
  EXPECT_EQ(ended.data.at("update").at("coin2"), 10);
  EXPECT_EQ(ended.data.at("update").at("coin3"), 0);
  EXPECT_EQ(ended.data.at("buff"), value(object{}));
  EXPECT_EQ(coins(a), value(object{{"coin2", 10}, {"coin3", 0}}).as_object());
  EXPECT_EQ(act(1, "bossCdTimes").data, value(object{{"times", 0}, {"mtimes", 0}}));
  EXPECT_EQ(act(1, "bossStart").status, 1);

  Reply buff = act(3, "bossAddBuff");
  ASSERT_EQ(buff.status, 1);
  EXPECT_EQ(buff.data.at("buff"), value(object{{"ATK_P", 10}}));
  // The first buff costs 10: the 5 gift ingots and 5 of the 25 bought ones.
  EXPECT_EQ(coins(b), value(object{{"coin2", 20}, {"coin3", 0}}).as_object());
  // The 20 left would pay for two more buffs. With 100, the refusal of the sixth can come from the
  // limit alone, and the purse shows that it cost nothing: 100 - 4 * 10 = 60.
  ASSERT_TRUE(world.editRecord(b, [](object& r) { r["player"].as_object()["coin2"] = 100; }));
  for (int more = 2; more <= 5; ++more) {
    EXPECT_EQ(act(3, "bossAddBuff").data.at("buff"), value(object{{"ATK_P", 10 * more}}));
  }
  EXPECT_EQ(act(3, "bossAddBuff").message, value(standin::kErrorBossBuffsFull));
  EXPECT_EQ(coins(b), value(object{{"coin2", 60}, {"coin3", 0}}).as_object());
  EXPECT_EQ(act(3, "bossEnter").data.at("buff"), value(object{{"ATK_P", 50}}));
}

// A guild's boss comes at its weekly time to its members alone; the officers
// move it, and once it has come the new time holds from next week.
TEST_F(StandinBossEventsTest, AGuildsBossComesAtItsWeeklyTime) {
  Reply time = act(1, "allyGetBossTime");
  EXPECT_EQ(time.data, value(object{{"t", "3-20-30"}, {"isfight", 0}, {"w", 2}}));
  // "allyBoss" is 2 while this week's boss is still to come, 1 while it is open and 0 once it is
  // over, as the later steps show.
  EXPECT_EQ(guilds.act(1, "actiInfo", object{{"allyOnly", 1}})->data.at("allyBoss"), 2);
  ASSERT_EQ(act(1, "allySetBossTime", object{{"t", "5-13-30"}}).status, 1);
  // Asked by b, although a set it: the time belongs to the guild and not to the character.
  EXPECT_EQ(act(3, "allyGetBossTime").data, value(object{{"t", "5-13-30"}, {"isfight", 0}, {"w", 2}}));
  EXPECT_EQ(guilds.act(1, "actiInfo", object{{"allyOnly", 1}})->data.at("allyBossTime"), "5-13-30");

  // Friday 13:30 less the notice's five minutes.
  bosses.ready(3);
  now = kBossWednesday + 2 * kBossDay + 3 * 3600 + 1800 - 300;
  // Entering works from the start of the notice, before any tick has run. It must not use up the
  // notice, which the tick below still sends to both members.
  EXPECT_EQ(act(1, "allyBossEnter").data.at("eTime"), 300 + 1800);
  bosses.tick();
  std::vector<Pushed> told = taken();
  ASSERT_EQ(told.size(), 2u);
  for (const Pushed& p : told) {
    EXPECT_EQ(p.name, "allyBossNotice");
    EXPECT_NE(p.connection, 5u);
    EXPECT_EQ(p.data, value(object{{"times", 300}}));
  }
  now += 300;
  EXPECT_EQ(guilds.act(1, "actiInfo", object{{"allyOnly", 1}})->data.at("allyBoss"), 1);
  // No record is needed for 500 here: the guild's boss has 6000 HP, so a tenth is 600. Against the
  // world boss the same damage would need one.
  Reply reported = fight(3, 500, "allyBoss");
  EXPECT_EQ(reported.data, value(object{{"hurt", 500}, {"hurts", array{500}}, {"names", array{"阿乙"}}}));
  // One push for each of the two members told, and none to c, who has no guild.
  EXPECT_EQ(named("allyBossHp").size(), 2u);
  EXPECT_EQ(named("allyBossHp").back().data, value(object{{"hp", 5500}}));
  EXPECT_TRUE(named("bossHp").empty());
  // The guild's cool-down is its own, and ends only while it runs.
  EXPECT_EQ(act(3, "allybossCdTimes").data, value(object{{"times", 20}, {"mtimes", 20}}));
  EXPECT_EQ(act(3, "bossCdTimes").data, value(object{{"times", 0}, {"mtimes", 0}}));
  // The same price as for the world boss: 20 from b's 25 and 5 leaves 10. Unlike "bossCdEnd", the
  // answer has no "buff".
  Reply ended = act(3, "allybossCdEnd");
  EXPECT_EQ(ended.data.at("update").at("coin2"), 10);
  EXPECT_FALSE(ended.data.as_object().contains("buff"));

  // It has come this week: a new time holds from next week, any day.
  EXPECT_EQ(act(1, "allyGetBossTime").data, value(object{{"t", "5-13-30"}, {"isfight", 1}, {"w", 0}}));
  // Monday noon is already past on this Friday and would be refused as such if the boss were still
  // to come. Because it has come, the time is taken to mean next week.
  ASSERT_EQ(act(1, "allySetBossTime", object{{"t", "1-12-00"}}).status, 1);
  // Exactly 1800 seconds after the start the guild's boss is over, as with the world boss.
  now += 1800;
  const value activity = guilds.act(1, "actiInfo", object{{"allyOnly", 1}})->data;
  EXPECT_EQ(activity.at("allyBoss"), 0);
  EXPECT_EQ(activity.at("allyBossTime"), "1-12-00");
  EXPECT_EQ(act(1, "allyBossEnter").message, value(standin::kErrorBossNotOpen));
  // Next Monday noon.
  now = kBossWednesday + 5 * kBossDay + 2 * 3600;
  // A new event with full HP: the 500 damage of the week before does not carry over.
  EXPECT_EQ(act(1, "allyBossEnter").data.at("hp"), 6000);
}

TEST_F(StandinBossEventsTest, AGuildsBossKeepsTheWorldBossCompany) {
  bosses.openIn(60);
  // There is no tick in this test, so the notice counted below is the one ready() sends to b. It
  // is mid-morning, far from the guild's weekly 20:30, so this boss comes because of the world
  // boss.
  bosses.ready(3);
  std::vector<Pushed> told = taken();
  EXPECT_EQ(
      std::count_if(told.begin(), told.end(), [](const Pushed& p) { return p.name == "allyBossNotice"; }), 1);
  now += 60;
  EXPECT_EQ(fight(1, 100, "allyBoss").data.at("hurt"), 100);
  // Each boss has its own HP: the 100 damage comes off the guild's 6000 and leaves the world boss
  // whole.
  EXPECT_EQ(bosses.current(standin::kGuildBoss, guild)->hp, 5900);
  EXPECT_EQ(bosses.current(standin::kWorldBoss)->hp, 4000);
}

// The events, the fighters' damage and cool-downs and the guilds' times are
// kept in the world's file.
TEST(StandinBossEventsRestart, AStandInStartedAgainKeepsTheBosses) {
  vxtest::TempDir dir;
  const std::string file = (dir.path() / "world.sqlite3").string();
  standintest::WorldBench bench;
  std::int64_t now = kBossWednesday;
  {
    // The block ends the first world and its events before the file is opened again, so what
    // follows can come from the file alone. The clock lives outside it and runs on.
    auto w = bench.openWorld(file);
    const std::int64_t id = bench.enter(*w, "a", "阿甲", 1);
    standin::GuildActions guilds(*w);
    ASSERT_EQ(guilds.found(standin::ListedPlayer{id, "阿甲", 2, 1}, "青龙会").status, 1);
    // No store for fight reports is given. The battle below stays under a tenth of the boss's HP
    // and needs no record.
    standin::BossEvents bosses(*w, nullptr, [&] { return now; });
    bosses.openIn(0);
    ASSERT_EQ(bosses.act(1, "bossStart", object{})->status, 1);
    ASSERT_EQ(bosses.act(1, "bossFinish", object{{"hurt", 250}})->status, 1);
    ASSERT_EQ(bosses.act(1, "allySetBossTime", object{{"t", "6-21-00"}})->status, 1);
  }
  now += 5;
  auto w = bench.openWorld(file);
  standin::BossEvents bosses(*w, nullptr, [&] { return now; });
  // The event read back from the file is still running, so this must not replace it. Otherwise the
  // start would move and the HP would be full again, instead of 4000 - 250 = 3750.
  bosses.openIn(60);
  std::optional<standin::BossEvent> event = bosses.current(standin::kWorldBoss);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->starts, kBossWednesday);
  EXPECT_EQ(event->hp, 3750);
  // The character comes back on another connection, 2 instead of 1. Its cool-down must be found by
  // character: 20 seconds less the 5 that passed leaves 15.
  standintest::signIn(*w, "a", 2);
  std::int64_t id = w->players(2).data.as_array().at(0).at("id").as_int64();
  ASSERT_EQ(w->enter(2, object{{"id", id}}).status, 1);
  EXPECT_EQ(bosses.act(2, "bossCdTimes", object{})->data, value(object{{"times", 15}, {"mtimes", 20}}));
  EXPECT_EQ(bosses.act(2, "allyGetBossTime", object{})->data.at("t"), "6-21-00");
}

// Over the game link of the servers: the notice comes once the character's
// map has shown ("mapPlayers"), after that reply.
TEST(StandinBossEventsServers, TheNoticeFollowsTheFirstMapPlayersOfAnEnteredCharacter) {
  standin::ServersOptions options;
  options.bossIn = 45;
  // The clock stands still, so the notice says exactly 45 seconds however long logging in and
  // entering take.
  options.bossClock = [] { return kBossWednesday; };
  options.bossTick = std::chrono::milliseconds(0);
  standin::Servers servers(options);
  standintest::Client client(servers.game().port());
  ASSERT_GT(standintest::logInOnLink(servers.world(), client, "a", servers.game().port()), 0);
  ASSERT_GT(standintest::enterNewOnLink(client, "阿甲"), 0);
  // The helper takes the reply off the link first, so the frame read next has to be the push that
  // follows it.
  const object players = standintest::askOnLink(client, 4, object{{"f", "mapPlayers"}});
  EXPECT_EQ(standintest::statusOf(players), 1);
  std::optional<std::string> push = client.readFrame();
  ASSERT_TRUE(push);
  EXPECT_EQ(standin::frameTag(*push), standin::kPushTag);
  // The header is cut off before deciphering, because the body alone is enciphered. The tag that
  // marks a push is read from the whole frame.
  const value notice =
      boost::json::parse(*standin::decipherReplyBody(std::string_view(*push).substr(standin::kHeaderSize)));
  EXPECT_EQ(notice.at("f"), "bossNotice");
  EXPECT_EQ(notice.at("d"), value(object{{"times", 45}}));
  // Once only.
  EXPECT_EQ(standintest::statusOf(standintest::askOnLink(client, 5, object{{"f", "mapPlayers"}})), 1);
  // Asking for the map again and ticking are the two occasions on which a notice could go out.
  // After both, the link must still answer an ordinary request.
  servers.bosses().tick();
  EXPECT_EQ(standintest::statusOf(standintest::askOnLink(client, 6, object{{"f", "bossCdTimes"}})), 1);
}

}  // namespace
