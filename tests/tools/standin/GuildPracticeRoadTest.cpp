// Two guild members practise on the stand-in's game link, each on a
// connection of his own, as their clients would: the first leads a team and
// the second joins it by the list, both place their figures, the leader
// asks the battle's team, fights and sends his record, and the member
// fetches the same record from the replay it is pushed; then they practise
// again with the roles swapped; a leader leaving ends his team, and a member
// expelled from the guild, or whose character leaves the game, leaves it.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/tools/standin/PlayerLink.h"
#include "tests/tools/standin/StandinTestSupport.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/FightReports.h"
#include "tools/standin/GameFrames.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/Servers.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

using PracticeRoadLink = standintest::PlayerLink;

// The record a replay id stands for, fetched as the client fetches it: the
// address of "fightReport", then the submission from the web server, read.
std::optional<std::string> practiceRoadRecord(standin::Servers& servers, PracticeRoadLink& link,
                                              std::int64_t id) {
  const object report = link.ask("fightReport", object{{"id", id}});
  if (report.at("s") != 1) return std::nullopt;
  const std::string url(report.at("d").at("url").as_string());
  const std::string path = url.substr(url.find(standin::kFightReportFolder));
  const standintest::HttpReply served = standintest::httpGet(servers.web().port(), path);
  if (served.status != 200) return std::nullopt;
  return standin::decodeFightSubmission(served.body);
}

// One practice: `leader` opens a team on `box`, `member` finds it in the list
// and joins, both place their main roles, the leader fights and reports
// `record`; answers what the member reads of the replay he is pushed.
std::optional<std::string> practiseOnce(standin::Servers& servers, PracticeRoadLink& leader,
                                        std::int64_t leaderRole, PracticeRoadLink& member,
                                        std::int64_t memberRole, std::int64_t box,
                                        const std::string& record) {
  const object boxes = leader.ask("allyTTBoxEnter", object{});
  EXPECT_EQ(boxes.at("s"), 1);
  EXPECT_TRUE(boxes.at("d").at("bids").as_object().contains("1"));
  const object opened = leader.ask("allyTTBoxNew", object{{"tbid", box}});
  EXPECT_EQ(opened.at("s"), 1);
  if (opened.at("s") != 1) return std::nullopt;
  const std::int64_t team = opened.at("d").at("tid").as_int64();
  // The leader's screen places his main role on position 2 at once.
  EXPECT_EQ(leader.ask("allyTTBoxMove", object{{"pos", object{{"2", leaderRole}}}}).at("s"), 1);

  const object list = member.ask("allyTTBoxList", object{});
  EXPECT_EQ(list.at("s"), 1);
  const array& teams = list.at("d").as_array();
  EXPECT_EQ(teams.size(), 1u);
  if (teams.size() != 1u) return std::nullopt;
  EXPECT_EQ(teams[0].at("tid"), team);
  EXPECT_EQ(teams[0].at("tbid"), box);
  EXPECT_EQ(member.ask("allyTTBoxAdd", object{{"tid", std::to_string(team)}}).at("s"), 1);
  // The joiner learns the formation: the leader in column 0, so he takes 1.
  std::optional<value> info = member.take("TeamInfo");
  EXPECT_TRUE(info);
  if (!info) return std::nullopt;
  EXPECT_EQ(info->at("mb").as_object().size(), 1u);
  EXPECT_EQ(info->at("mb").at("2").at("pid"), leader.id);
  EXPECT_EQ(member.ask("allyTTBoxMove", object{{"pos", object{{"1", memberRole}}}}).at("s"), 1);
  std::optional<value> both = leader.latest("TeamInfo");
  EXPECT_TRUE(both);
  if (both) {
    EXPECT_EQ(both->at("mb").as_object().size(), 2u);
  }

  // The battle's team, then the result.
  const object fight = leader.ask("TeamFight", object{{"tid", team}});
  EXPECT_EQ(fight.at("s"), 1);
  EXPECT_EQ(fight.at("d").at("players").as_array().size(), 2u);
  EXPECT_EQ(fight.at("d").at("mb"), (object{{"1", object{{"pid", member.id}, {"rid", memberRole}}},
                                            {"2", object{{"pid", leader.id}, {"rid", leaderRole}}}}));
  const object ended = leader.ask("allyTTBoxEnd", object{{"isOK", 1}, {"fp", record}});
  EXPECT_EQ(ended.at("s"), 1);
  std::optional<value> pushed = member.take("allyTTBoxEnd");
  EXPECT_TRUE(pushed);
  if (!pushed) return std::nullopt;
  EXPECT_EQ(pushed->at("fp_id"), ended.at("d").at("fp_id"));
  EXPECT_EQ(member.ask("allyTTBoxList", object{}).at("d"), value(array{})) << "the team ended";
  return practiceRoadRecord(servers, member, pushed->at("fp_id").as_int64());
}

TEST(StandinGuildPracticeRoadTest, TwoMembersPractiseAsLeaderThenAsMemberAndBothReadTheSameRecord) {
  standin::ServersOptions options;
  options.sittingPush = std::chrono::milliseconds(0);
  standin::Servers servers(options);
  servers.game().keepRequests(0);

  PracticeRoadLink a(servers, "a", "阿甲", 1);
  PracticeRoadLink b(servers, "b", "阿乙", 2);
  standin::GuildActions& guilds = servers.guilds();
  ASSERT_EQ(guilds.found(standin::ListedPlayer{a.id, "阿甲", 1, 1}, "青龙会").status, 1);
  const std::int64_t guild = guilds.membership(a.id)->guild;
  ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{b.id, "阿乙", 2, 1}, 6).status, 1);

  const std::vector<std::string_view> samples(standin::sampleFightRecords().begin(),
                                              standin::sampleFightRecords().end());
  ASSERT_GE(samples.size(), 2u);
  const std::string first = standin::encodeFightSubmission(samples[0]);
  std::optional<std::string> read = practiseOnce(servers, a, 1, b, 2, 3, first);
  ASSERT_TRUE(read);
  EXPECT_EQ(boost::json::parse(*read), boost::json::parse(*standin::decodeFightSubmission(first)));

  a.pushes.clear();
  b.pushes.clear();
  const std::string second = standin::encodeFightSubmission(samples[1]);
  read = practiseOnce(servers, b, 2, a, 1, 4, second);
  ASSERT_TRUE(read);
  EXPECT_EQ(boost::json::parse(*read), boost::json::parse(*standin::decodeFightSubmission(second)));

  // A leader who goes leaves his member a disbanded team.
  object opened = a.ask("allyTTBoxNew", object{{"tbid", 1}});
  ASSERT_EQ(opened.at("s"), 1);
  ASSERT_EQ(b.ask("allyTTBoxAdd", object{{"tid", opened.at("d").at("tid")}}).at("s"), 1);
  ASSERT_EQ(a.ask("allyTTBoxDel", object{}).at("s"), 1);
  EXPECT_TRUE(b.take("TeamDisband"));

  // A member expelled from the guild leaves the team with it.
  opened = a.ask("allyTTBoxNew", object{{"tbid", 2}});
  ASSERT_EQ(opened.at("s"), 1);
  ASSERT_EQ(a.ask("allyTTBoxMove", object{{"pos", object{{"2", 1}}}}).at("s"), 1);
  ASSERT_EQ(b.ask("allyTTBoxAdd", object{{"tid", opened.at("d").at("tid")}}).at("s"), 1);
  ASSERT_EQ(b.ask("allyTTBoxMove", object{{"pos", object{{"1", 2}}}}).at("s"), 1);
  a.pushes.clear();
  ASSERT_EQ(a.ask("allyKick", object{{"pid", b.id}}).at("s"), 1);
  std::optional<value> left = a.latest("TeamInfo");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->at("mb").as_object().size(), 1u);
  EXPECT_EQ(b.ask("allyTTBoxDel", object{}).at("s"), 0) << "in no team";

  // A member whose character leaves the game leaves the team.
  ASSERT_EQ(guilds.admit(guild, standin::ListedPlayer{b.id, "阿乙", 2, 1}, 6).status, 1);
  ASSERT_EQ(b.ask("allyTTBoxAdd", object{{"tid", opened.at("d").at("tid")}}).at("s"), 1);
  ASSERT_EQ(b.ask("allyTTBoxMove", object{{"pos", object{{"1", 2}}}}).at("s"), 1);
  a.pushes.clear();
  ASSERT_EQ(b.ask("leave", object{}).at("s"), 1);
  left = a.latest("TeamInfo");
  ASSERT_TRUE(left);
  EXPECT_EQ(left->at("mb").as_object().size(), 1u);
}

}  // namespace
