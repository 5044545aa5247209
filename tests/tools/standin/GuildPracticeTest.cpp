// The stand-in's practice teams on a world in memory: what each action
// refuses (and that a refusal changes nothing), a team's life from its
// opening to its end with the pushes its members get, the battle's team as
// "TeamFight" gives it, the leader's record kept for the others, and the
// simulated members who open and join teams.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <boost/json/serialize.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/FightReports.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/GuildPractice.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SocialActions.h"
#include "tools/standin/WebEndpoint.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::Reply;

// The simulated members' ids, clear of the characters'.
constexpr std::int64_t kPracticeSimulatedFirst = 700001;

// Drives practice teams of two guilds through requests and checks three things: the reply, the
// stored teams and the pushes the bench has gathered. Requests name a connection, while guild
// calls and figures name a character id, so b is 3 in one and `b` in the other. taken() hands over
// the pushes since its last call, so a test drains them before the step whose pushes it counts.
// Members get columns 0, 1 and 2 in joining order, and column 0 takes positions 2, 5 and 8, column
// 1 takes 1, 4 and 7, column 2 begins at 0.
class StandinGuildPracticeTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  using Pushed = standintest::Pushed;

  // Characters a (connection 1, role 1, leader of guild "青龙会"), b (3, role
  // 2) and c (5, role 3) in it, d (2, role 4) leading guild "白虎堂", e (4,
  // role 5) in no guild.
  void SetUp() override {
    // The number after the name is the connection and the last is the role. The returned id is
    // kept because the guild calls, the figures and the expected pushes use it.
    a = enter("a", "阿甲", 1, 1);
    b = enter("b", "阿乙", 3, 2);
    c = enter("c", "阿丙", 5, 3);
    d = enter("d", "阿丁", 2, 4);
    e = enter("e", "阿戊", 4, 5);
    // The guild has to exist before b and c can be admitted, and its founder becomes the leader,
    // on whom the later expulsion and dismissal depend.
    guild = found(a, "阿甲", 1, "青龙会");
    admit(guild, b, "阿乙", 2);
    admit(guild, c, "阿丙", 3);
    otherGuild = found(d, "阿丁", 4, "白虎堂");
    // Drops whatever entering and founding pushed, so that each test starts counting from nothing.
    taken();
  }

  // Founds a guild and reads its id back from the founder's membership. A failed founding is
  // reported without ending the test, and the answer is then 0 if he has no membership.
  std::int64_t found(std::int64_t id, const std::string& name, std::int64_t roleId,
                     const std::string& title) {
    const Reply made = guilds.found(standin::ListedPlayer{id, name, roleId, 1}, title);
    EXPECT_EQ(made.status, 1) << title;
    std::optional<standin::GuildMember> member = guilds.membership(id);
    return member ? member->guild : 0;
  }
  // Goes straight to the guild actions, with no request from the player, so the membership holds
  // as soon as this returns.
  void admit(std::int64_t into, std::int64_t id, const std::string& name, std::int64_t roleId) {
    EXPECT_EQ(guilds.admit(into, standin::ListedPlayer{id, name, roleId, 1}, 6).status, 1) << name;
  }

  // Sends one request to the practice teams. An action they don't know gives no reply at all,
  // which fails here; the substitute with status 0 and message -99 lets the caller go on reading a
  // reply without touching an empty optional.
  Reply act(std::uint64_t connection, const std::string& action, const object& data = {}) {
    std::optional<Reply> reply = practice.act(connection, action, data);
    EXPECT_TRUE(reply) << action;
    return reply ? *reply : Reply{0, value(-99)};
  }
  // The team the character on `connection` opens on box `box`.
  std::int64_t openTeam(std::uint64_t connection = 1, std::int64_t box = 3) {
    // A refusal is reported here and answered with 0, so a caller doesn't read "tid" from data
    // that lacks it.
    const Reply made = act(connection, "allyTTBoxNew", object{{"tbid", box}});
    EXPECT_EQ(made.status, 1);
    return made.status == 1 ? made.data.at("tid").as_int64() : 0;
  }
  // Gives character `id` hero `roleId` among its roles.
  void giveHero(std::int64_t id, std::int64_t roleId) {
    // The entry's own id is derived from the role, so two heroes given to one character don't
    // collide: role 12 becomes entry 62 and role 13 entry 63. A failed ASSERT leaves this helper,
    // not the test that called it.
    ASSERT_TRUE(world.editRecord(id, [&](object& record) {
      standin::jsonList(record, "roles")
          .push_back(object{{"id", 50 + roleId}, {"rid", roleId}, {"status", 1}});
    }));
  }
  // The pushes named `name` since the last call, by connection.
  std::vector<Pushed> pushedNamed(const std::vector<Pushed>& all, const std::string& name) {
    // Filters the list it is given and keeps its order. Callers mostly pass taken() directly, so
    // pushes under other names are drained and lost with it.
    std::vector<Pushed> found;
    std::copy_if(all.begin(), all.end(), std::back_inserter(found),
                 [&](const Pushed& p) { return p.name == name; });
    return found;
  }
  // The team list as a sees it, as one text, so that two moments can be compared whole.
  std::string teamsText() { return boost::json::serialize(act(1, "allyTTBoxList").data); }

  // Members are built in this order and destroyed in reverse: `reports` is built on `web`, and
  // `practice` holds the address of `reports`, so each has to come after the one it uses.
  standin::WebEndpoint web{0};
  standin::FightReports reports{web};
  standin::GuildActions guilds{world};
  standin::GuildPractice practice{world, &reports};
  std::int64_t a = 0, b = 0, c = 0, d = 0, e = 0;
  std::int64_t guild = 0, otherGuild = 0;
};

// Builds one team with a and b in it and sends it requests that must fail, each wrong in one
// respect. The heroes are dealt out for that: a owns 12 and 13, so placing both fails for their
// number, while b owns 12 alone, so 13 fails as a hero he lacks.
TEST_F(StandinGuildPracticeTest, EachRefusalAnswersItsCodeAndChangesNothing) {
  giveHero(a, 12);
  giveHero(a, 13);
  giveHero(b, 12);
  const std::int64_t team = openTeam(1);
  ASSERT_EQ(act(1, "allyTTBoxMove", object{{"pos", object{{"2", 1}}}}).status, 1);
  ASSERT_EQ(act(3, "allyTTBoxAdd", object{{"tid", team}}).status, 1);
  ASSERT_EQ(act(3, "allyTTBoxMove", object{{"pos", object{{"1", 2}}}}).status, 1);
  // A team of the other guild, with a real id, so that joining it is refused for the guild and not
  // because the id is unknown.
  const std::int64_t foreign = openTeam(2, 1);
  // A record that reads well, so the refusals of a member and of a player without a team come from
  // who sends it, not from what he sends.
  const std::string record = standin::encodeFightSubmission(standin::sampleFightRecords().front());
  taken();

  // `code` is compared with the reply's message, since a refusal has status 0 and carries its code
  // there.
  struct Case {
    const char* what;
    std::uint64_t connection;
    const char* action;
    object data;
    int code;
  };
  // The connection picks the sender's situation: 9 has entered nothing, 4 has no guild, 5 has a
  // guild but no team, 3 is a member and 1 the leader. Connection 4 leaving is told that he is in
  // no team, not that he has no guild. Positions are judged by column: for b, 5 falls in the
  // leader's column 0, and 1 with 0 spans columns 1 and 2.
  const Case cases[] = {
      {"nothing entered", 9, "allyTTBoxEnter", {}, standin::kErrorNotEntered},
      {"nothing entered", 9, "allyTTBoxList", {}, standin::kErrorNotEntered},
      {"nothing entered", 9, "allyTTBoxDel", {}, standin::kErrorNotEntered},
      {"no guild", 4, "allyTTBoxEnter", {}, standin::kErrorNoGuild},
      {"no guild", 4, "allyTTBoxList", {}, standin::kErrorNoGuild},
      {"no guild", 4, "allyTTBoxNew", {{"tbid", 3}}, standin::kErrorNoGuild},
      {"no guild", 4, "allyTTBoxAdd", {{"tid", team}}, standin::kErrorNoGuild},
      {"no guild", 4, "allyTTBoxMove", {{"pos", object{{"2", 5}}}}, standin::kErrorNoGuild},
      {"no team to leave", 4, "allyTTBoxDel", {}, standin::kErrorNotInTeam},
      {"no box named", 5, "allyTTBoxNew", {}, standin::kErrorBadRequest},
      {"a box that is no number", 5, "allyTTBoxNew", {{"tbid", "三"}}, standin::kErrorBadRequest},
      {"an unknown box", 5, "allyTTBoxNew", {{"tbid", 99}}, standin::kErrorNoSuchBox},
      {"box 0", 5, "allyTTBoxNew", {{"tbid", 0}}, standin::kErrorNoSuchBox},
      {"a second team", 1, "allyTTBoxNew", {{"tbid", 4}}, standin::kErrorInTeam},
      {"no team named", 5, "allyTTBoxAdd", {}, standin::kErrorBadRequest},
      {"an unknown team", 5, "allyTTBoxAdd", {{"tid", 777}}, standin::kErrorNoSuchTeam},
      {"another guild's team", 5, "allyTTBoxAdd", {{"tid", foreign}}, standin::kErrorNoSuchTeam},
      {"his own team again", 3, "allyTTBoxAdd", {{"tid", std::to_string(team)}}, standin::kErrorInTeam},
      {"no team to place in", 5, "allyTTBoxMove", {{"pos", object{{"2", 3}}}}, standin::kErrorNotInTeam},
      {"no positions", 3, "allyTTBoxMove", {}, standin::kErrorBadRequest},
      {"positions as a list", 3, "allyTTBoxMove", {{"pos", array{1, 2}}}, standin::kErrorBadRequest},
      {"position 9", 3, "allyTTBoxMove", {{"pos", object{{"9", 2}}}}, standin::kErrorBadRequest},
      {"a position that is no number",
       3,
       "allyTTBoxMove",
       {{"pos", object{{"x", 2}}}},
       standin::kErrorBadRequest},
      {"role 0", 3, "allyTTBoxMove", {{"pos", object{{"1", 0}}}}, standin::kErrorBadRequest},
      {"two columns", 3, "allyTTBoxMove", {{"pos", object{{"1", 2}, {"0", 12}}}}, standin::kErrorNotColumn},
      {"the leader's column", 3, "allyTTBoxMove", {{"pos", object{{"5", 2}}}}, standin::kErrorNotColumn},
      {"no main role", 3, "allyTTBoxMove", {{"pos", object{{"1", 12}}}}, standin::kErrorNotOwnFigures},
      {"the main role twice",
       3,
       "allyTTBoxMove",
       {{"pos", object{{"1", 2}, {"4", 2}}}},
       standin::kErrorNotOwnFigures},
      {"a hero he lacks",
       3,
       "allyTTBoxMove",
       {{"pos", object{{"1", 2}, {"4", 13}}}},
       standin::kErrorNotOwnFigures},
      {"another's main role", 3, "allyTTBoxMove", {{"pos", object{{"1", 1}}}}, standin::kErrorNotOwnFigures},
      {"two heroes",
       1,
       "allyTTBoxMove",
       {{"pos", object{{"2", 1}, {"5", 12}, {"8", 13}}}},
       standin::kErrorNotOwnFigures},
      {"one hero twice",
       1,
       "allyTTBoxMove",
       {{"pos", object{{"2", 1}, {"5", 12}, {"8", 12}}}},
       standin::kErrorNotOwnFigures},
      {"a member's result", 3, "allyTTBoxEnd", {{"isOK", 1}, {"fp", record}}, standin::kErrorNotLeader},
      {"no team's result", 5, "allyTTBoxEnd", {{"isOK", 1}, {"fp", record}}, standin::kErrorNotInTeam},
      {"a result of 2", 1, "allyTTBoxEnd", {{"isOK", 2}, {"fp", record}}, standin::kErrorBadRequest},
      {"no record", 1, "allyTTBoxEnd", {{"isOK", 1}}, standin::kErrorBadRequest},
      {"a record that is no text", 1, "allyTTBoxEnd", {{"isOK", 1}, {"fp", 12}}, standin::kErrorBadRequest},
      {"a record that does not read",
       1,
       "allyTTBoxEnd",
       {{"isOK", 1}, {"fp", "bm90IGEgcmVjb3Jk"}},
       standin::kErrorBadRecord},
      {"a record of no battle",
       1,
       "allyTTBoxEnd",
       {{"isOK", "1"}, {"fp", standin::encodeFightSubmission("[1,2]")}},
       standin::kErrorBadRecord},
  };
  // Two views are taken because the list shows teams and their members but no positions; the
  // stored teams add the figures' cells.
  const std::string before = teamsText();
  const std::vector<standin::PracticeTeam> stored = practice.teams(guild);
  // The cases share one state, so a request that wrongly went through would also upset those after
  // it. Draining the pushes inside the loop ties an unwanted push to the case that caused it.
  for (const Case& k : cases) {
    const Reply reply = act(k.connection, k.action, k.data);
    EXPECT_EQ(reply.status, 0) << k.what;
    EXPECT_EQ(reply.message, value(k.code)) << k.what << ": " << k.action;
    EXPECT_TRUE(taken().empty()) << k.what << ": nothing pushed";
  }
  EXPECT_EQ(teamsText(), before) << "nothing changed";
  ASSERT_EQ(practice.teams(guild).size(), stored.size());
  EXPECT_EQ(practice.teams(guild).front().cells.size(), stored.front().cells.size());
  // Asked of `practice` directly, because the helper would count the missing reply as a failure.
  // An unknown action yields no reply, which differs from a refusal.
  EXPECT_FALSE(practice.act(1, "allyTTBoxFly", {})) << "not a practice action";

  // The team full: a third member fits, a fourth does not.
  ASSERT_EQ(act(5, "allyTTBoxAdd", object{{"tid", team}}).status, 1);
  // e must be in the guild first, or he would be refused for having none. With a, b and c in the
  // team he is the fourth, and the limit is three.
  admit(guild, e, "阿戊", 5);
  const Reply full = act(4, "allyTTBoxAdd", object{{"tid", team}});
  EXPECT_EQ(full.message, value(standin::kErrorPracticeTeamFull));
}

// Follows one team on box 4: a opens it, b joins, places figures, leaves and returns, and a's
// leaving ends it. c stays outside and serves as the guild member who may see the team in the list
// but not fight with it.
TEST_F(StandinGuildPracticeTest, ATeamLivesFromItsOpeningToItsLeadersLeavingWithEachChangePushed) {
  // The boxes by chapter, at most five each.
  const Reply boxes = act(3, "allyTTBoxEnter");
  ASSERT_EQ(boxes.status, 1);
  // These four boxes, 3 and 4 in chapter 1 and 1 and 2 in chapter 2, are the ones the tests may
  // open teams on.
  EXPECT_EQ(boxes.data, value(object{{"bids", object{{"1", array{3, 4}}, {"2", array{1, 2}}}}}));

  const std::int64_t team = openTeam(1, 4);
  EXPECT_TRUE(taken().empty()) << "nothing to tell before anyone places a figure";
  Reply list = act(5, "allyTTBoxList");
  ASSERT_EQ(list.status, 1);
  // The leader is listed with his role, name and level although he has placed no figure yet: the
  // list goes by membership, not by position.
  EXPECT_EQ(
      list.data,
      value(array{value(object{
          {"tid", team}, {"tbid", 4}, {"mb", array{value(object{{"rid", 1}, {"n", "阿甲"}, {"lv", 1}})}}})}));

  // The leader's main role on his column's first position.
  ASSERT_EQ(act(1, "allyTTBoxMove", object{{"pos", object{{"2", 1}}}}).status, 1);
  std::vector<Pushed> pushed = taken();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].connection, 1u);
  EXPECT_EQ(pushed[0].name, "TeamInfo");
  // Reused below as the expected state after b joins without a figure and again after he has left.
  // Whole values are compared, so a leftover figure or an extra field would fail.
  const value leaderOnly = object{{"mb", object{{"2", object{{"rid", 1}, {"pid", a}, {"eid", 0}}}}}};
  EXPECT_EQ(pushed[0].data, leaderOnly);

  // A member joins (text ids, as the client's parameter texts send them):
  // both are told, the joiner too, before he places anything.
  ASSERT_EQ(act(3, "allyTTBoxAdd", object{{"tid", std::to_string(team)}}).status, 1);
  pushed = taken();
  ASSERT_EQ(pushed.size(), 2u);
  for (const Pushed& p : pushed) {
    EXPECT_EQ(p.name, "TeamInfo");
    EXPECT_EQ(p.data, leaderOnly);
  }
  // His main role and a hero of his in column 1; a vacated position is no figure.
  giveHero(b, 12);
  // Positions 1, 4 and 7 are one column. The -1 on 7 is accepted and dropped, so the push below
  // shows b on 1 and 4 alone.
  ASSERT_EQ(act(3, "allyTTBoxMove", object{{"pos", object{{"1", 2}, {"4", 12}, {"7", -1}}}}).status, 1);
  pushed = pushedNamed(taken(), "TeamInfo");
  ASSERT_EQ(pushed.size(), 2u);
  const value both = object{{"mb", object{{"1", object{{"rid", 2}, {"pid", b}, {"eid", 0}}},
                                          {"2", object{{"rid", 1}, {"pid", a}, {"eid", 0}}},
                                          {"4", object{{"rid", 12}, {"pid", b}, {"eid", 0}}}}}};
  EXPECT_EQ(pushed[0].data, both);

  // The battle's team: each member's data, the figures and the leader.
  Reply fight = world.teamFight(3, object{{"tid", team}});
  // The fight is asked of the world and not of `practice`, so this also shows that a team opened
  // through one is found by the other. A plain member may ask, not just the leader.
  ASSERT_EQ(fight.status, 1);
  EXPECT_EQ(fight.data.at("lid"), a);
  EXPECT_EQ(fight.data.at("mb"), (object{{"1", object{{"pid", b}, {"rid", 2}}},
                                         {"2", object{{"pid", a}, {"rid", 1}}},
                                         {"4", object{{"pid", b}, {"rid", 12}}}}));
  // Players come in joining order, leader first, though b's figure stands on the lower position.
  const array& players = fight.data.at("players").as_array();
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].at("player").at("id"), a);
  EXPECT_EQ(players[1].at("player").at("id"), b);
  EXPECT_EQ(world.teamFight(5, object{{"tid", team}}).status, 0) << "not his team";
  EXPECT_EQ(world.teamFight(1, object{{"tid", 777}}).status, 0) << "no such team";
  EXPECT_EQ(world.teamFight(9, object{{"tid", team}}).status, 0) << "nothing entered";

  // He moves within his column, then leaves: the leader alone is told.
  ASSERT_EQ(act(3, "allyTTBoxMove", object{{"pos", object{{"7", 2}}}}).status, 1);
  // Drains the pushes of the move, so that the single one counted next belongs to the leaving.
  taken();
  ASSERT_EQ(act(3, "allyTTBoxDel").status, 1);
  pushed = taken();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].connection, 1u);
  EXPECT_EQ(pushed[0].data, leaderOnly);
  EXPECT_EQ(act(3, "allyTTBoxDel").message, value(standin::kErrorNotInTeam)) << "left once";

  // He comes back into the free column; the leader leaves: the team goes
  // and the member alone hears of it.
  ASSERT_EQ(act(3, "allyTTBoxAdd", object{{"tid", team}}).status, 1);
  taken();
  ASSERT_EQ(act(1, "allyTTBoxDel").status, 1);
  // The leader gets no push for his own leaving; his reply tells him.
  pushed = taken();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].connection, 3u);
  EXPECT_EQ(pushed[0].name, "TeamDisband");
  EXPECT_TRUE(practice.teams(guild).empty());
  // b sent no request to leave, yet he counts as being in no team: membership ends with the team.
  // That is what frees him to lead one next.
  EXPECT_EQ(act(3, "allyTTBoxMove", object{{"pos", object{{"1", 2}}}}).message,
            value(standin::kErrorNotInTeam));
  // Free again, he may lead one of his own.
  EXPECT_GT(openTeam(3), 0);
}

// Nobody places a figure here, so the record is accepted and passed on with an empty formation.
TEST_F(StandinGuildPracticeTest, TheLeadersRecordIsKeptAndSentToTheOthersAndTheTeamEnds) {
  const std::int64_t team = openTeam(1, 1);
  ASSERT_EQ(act(3, "allyTTBoxAdd", object{{"tid", team}}).status, 1);
  ASSERT_EQ(act(5, "allyTTBoxAdd", object{{"tid", team}}).status, 1);
  // Each member took a column of his own.
  std::vector<standin::PracticeTeam> teams = practice.teams(guild);
  // ASSERT, because teams[0] is read next.
  ASSERT_EQ(teams.size(), 1u);
  std::vector<std::int64_t> columns;
  for (const standin::PracticeMember& m : teams[0].members) columns.push_back(m.column);
  // Columns are handed out on joining, before any figure stands: a has 0, b has 1 and c has 2.
  EXPECT_EQ(columns, (std::vector<std::int64_t>{0, 1, 2}));
  taken();

  const std::string record = standin::encodeFightSubmission(standin::sampleFightRecords().front());
  const Reply ended = act(1, "allyTTBoxEnd", object{{"isOK", 1}, {"fp", record}});
  ASSERT_EQ(ended.status, 1);
  const std::int64_t replay = ended.data.at("fp_id").as_int64();
  // The submission is kept as it was sent, still encoded, under the id that the reply and the
  // pushes carry.
  EXPECT_EQ(reports.submission(replay), record);
  std::vector<Pushed> pushed = taken();
  ASSERT_EQ(pushed.size(), 2u);
  for (const Pushed& p : pushed) {
    EXPECT_NE(p.connection, 1u) << "the leader played it himself";
    EXPECT_EQ(p.name, "allyTTBoxEnd");
    EXPECT_EQ(p.data, value(object{{"fp_id", replay}}));
  }
  EXPECT_TRUE(practice.teams(guild).empty());
  EXPECT_EQ(act(3, "allyTTBoxDel").message, value(standin::kErrorNotInTeam)) << "the watchers' team is gone";
}

// Covers two ways a team loses people without a request: a connection that closes and a new start
// on the same world.
TEST_F(StandinGuildPracticeTest, AClosedLinkLeavesItsTeamAndAStartDropsTheTeamsOfAnEarlierRun) {
  const std::int64_t team = openTeam(1, 2);
  ASSERT_EQ(act(3, "allyTTBoxAdd", object{{"tid", team}}).status, 1);
  // a has placed nothing, so position 2 is empty, but the column is his from the opening. b has
  // column 1 and is refused.
  EXPECT_EQ(act(3, "allyTTBoxMove", object{{"pos", object{{"2", 2}}}}).message,
            value(standin::kErrorNotColumn))
      << "the leader's column before his figures stand";
  taken();
  practice.connectionClosed(3);
  std::vector<Pushed> pushed = taken();
  // The leader alone is told, and he is told although b had no figure standing: the change of
  // members is enough.
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].connection, 1u);
  EXPECT_EQ(pushed[0].name, "TeamInfo");
  ASSERT_EQ(practice.teams(guild).size(), 1u);
  EXPECT_EQ(practice.teams(guild)[0].members.size(), 1u);

  // Built while a's team is still open, as the check just above proves, so the empty list means
  // that the new start dropped it and not that there was nothing to drop.
  standin::GuildPractice restarted(world, &reports);
  EXPECT_TRUE(restarted.teams(guild).empty());
}

// Guild changes are made on `guilds`, and the teams follow when guildsChanged is given the teams
// as they stood before. The order is therefore snapshot, guild change, then the call.
TEST_F(StandinGuildPracticeTest, AMemberWhoLosesHisGuildLeavesHisTeamAndADisbandedGuildsTeamsAreTold) {
  const std::int64_t team = openTeam(1, 3);
  ASSERT_EQ(act(1, "allyTTBoxMove", object{{"pos", object{{"2", 1}}}}).status, 1);
  ASSERT_EQ(act(3, "allyTTBoxAdd", object{{"tid", team}}).status, 1);
  ASSERT_EQ(act(5, "allyTTBoxAdd", object{{"tid", team}}).status, 1);
  ASSERT_EQ(act(5, "allyTTBoxMove", object{{"pos", object{{"0", 3}}}}).status, 1);
  taken();

  // c is expelled: he leaves the team, whose others see his figure go.
  std::vector<standin::PracticeTeam> before = practice.allTeams();
  // The snapshot above has to come first: as the later check shows, one that matches the present
  // teams leads to no push.
  ASSERT_EQ(guilds.expel(a, c).status, 1);
  practice.guildsChanged(before);
  std::vector<Pushed> info = pushedNamed(taken(), "TeamInfo");
  ASSERT_EQ(info.size(), 2u);
  for (const Pushed& p : info) {
    EXPECT_NE(p.connection, 5u);
    // One figure is left, the leader's on position 2: c's on 0 went with him, and b had placed
    // none.
    EXPECT_EQ(p.data.at("mb").as_object().size(), 1u);
  }
  ASSERT_EQ(practice.teams(guild).size(), 1u);
  EXPECT_EQ(practice.teams(guild)[0].members.size(), 2u);
  // Nothing changed, nothing told.
  practice.guildsChanged(practice.allTeams());
  EXPECT_TRUE(taken().empty());

  // The guild goes with its teams: their members on line are told.
  before = practice.allTeams();
  ASSERT_EQ(guilds.act(1, "allyDismiss", object{})->status, 1);
  // Clears what the dismissal itself pushed, so the count below is of what guildsChanged sends.
  taken();
  practice.guildsChanged(before);
  std::vector<Pushed> disband = pushedNamed(taken(), "TeamDisband");
  // a and b are both told. The leader is included here, unlike when he leaves his team himself.
  ASSERT_EQ(disband.size(), 2u);
  EXPECT_TRUE(practice.allTeams().empty());
}

// Simulated members have no connection; they act when turn() is called. They join d's guild, where
// d is the one character whose pushes can be seen.
TEST_F(StandinGuildPracticeTest, SimulatedMembersAnswerACharactersTeamOpenTheirOwnAndGiveUpWaiting) {
  const std::vector<standin::ListedPlayer> simulated = {{kPracticeSimulatedFirst, "云中鹤", 3, 8},
                                                        {kPracticeSimulatedFirst + 1, "叶孤城", 4, 9},
                                                        {kPracticeSimulatedFirst + 2, "燕南天", 5, 10}};
  for (const standin::ListedPlayer& p : simulated) {
    ASSERT_EQ(guilds.admit(otherGuild, p, 6).status, 1) << p.name;
  }
  const std::int64_t team = openTeam(2, 1);
  // A fixed seed, so that a failing run can be repeated.
  std::mt19937 random(7);
  // A character's team is answered first: two simulated members join it,
  // each with his hero on his column's first position.
  practice.turn(random);
  // Two turns are enough to fill the team's two free places, giving three members with d.
  practice.turn(random);
  std::vector<standin::PracticeTeam> teams = practice.teams(otherGuild);
  ASSERT_EQ(teams.size(), 1u);
  ASSERT_EQ(teams[0].members.size(), 3u);
  // d has placed nothing, so the two cells belong to the joiners. They come by position: 0, from
  // the last joiner's column 2, stands before 1.
  ASSERT_EQ(teams[0].cells.size(), 2u);
  EXPECT_EQ(teams[0].cells[0].position, 0);  // column 2's first
  EXPECT_EQ(teams[0].cells[1].position, 1);  // column 1's first
  for (const standin::PracticeCell& cell : teams[0].cells) EXPECT_NE(cell.player, d);
  // The character sees them, and fights beside them.
  std::vector<Pushed> info = pushedNamed(taken(), "TeamInfo");
  // One push for each joiner. The last shows both figures, so a simulated member's figure is
  // placed by the time his joining is told.
  ASSERT_EQ(info.size(), 2u);
  EXPECT_EQ(info.back().data.at("mb").as_object().size(), 2u);
  const Reply fight = world.teamFight(2, object{{"tid", team}});
  ASSERT_EQ(fight.status, 1);
  EXPECT_EQ(fight.data.at("players").as_array().size(), 3u);
  // The players follow the order of the team's members, so index 1 is the first simulated joiner.
  EXPECT_EQ(fight.data.at("players").as_array()[1].at("player").at("name"), value(teams[0].members[1].name));

  // Once he leaves, they open a team of their own on a practice box, and
  // its leader gives up at last when it stays on.
  ASSERT_EQ(act(2, "allyTTBoxDel").status, 1);
  bool opened = false;
  // Opening a team is left to chance, so turns are repeated until one appears; the limit of 40
  // turns a standstill into a failure instead of an endless loop.
  for (int turn = 0; turn < 40 && !opened; ++turn) {
    practice.turn(random);
    opened = !practice.teams(otherGuild).empty();
  }
  ASSERT_TRUE(opened);
  teams = practice.teams(otherGuild);
  const std::vector<std::int64_t> boxes = practice.boxes();
  EXPECT_NE(std::find(boxes.begin(), boxes.end(), teams[0].box), boxes.end());
  EXPECT_EQ(teams[0].cells.size(), teams[0].members.size()) << "each stands at once";
  bool gone = false;
  for (int turn = 0; turn < 200 && !gone; ++turn) {
    practice.turn(random);
    const auto now = practice.teams(otherGuild);
    // Looks for this team's id and not for an empty list, since another simulated team may have
    // opened by then. `teams` is the copy taken before the loop, so the id outlives the team.
    gone = std::none_of(now.begin(), now.end(), [&](const auto& t) { return t.id == teams[0].id; });
  }
  EXPECT_TRUE(gone) << "a simulated team does not wait for ever";
}

}  // namespace
