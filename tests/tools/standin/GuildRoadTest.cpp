// Two players on the stand-in's game link, each on a connection of his own,
// go through a guild's life: one founds it and writes its notice, the other
// applies and is taken in (told by "allyUpdate" on his own link), they talk
// on the guild channel, the new member collects from the cat, is made an
// elder and then expelled (told again); each record then as the next "init"
// tells it.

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
#include "tools/standin/GameFrames.h"
#include "tools/standin/GuildActions.h"
#include "tools/standin/Servers.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

using GuildRoadLink = standintest::PlayerLink;

TEST(StandinGuildRoadTest, ApplyAcceptTalkAndExpelOverTwoLinks) {
  standin::ServersOptions options;
  options.sittingPush = std::chrono::milliseconds(0);
  standin::Servers servers(options);
  servers.game().keepRequests(0);

  GuildRoadLink leader(servers, "a", "阿甲");
  GuildRoadLink member(servers, "b", "阿乙");
  ASSERT_TRUE(
      servers.world().editRecord(leader.id, [](object& r) { r["player"].as_object()["coin1"] = 3000; }));
  leader.pushes.clear();
  member.pushes.clear();

  // Founded, with its texts; the creation's reply is the bag's delta.
  EXPECT_EQ(member.ask("allyOwn").at("m"), standin::kErrorNoGuild);
  const object created = leader.ask("allyCreate", object{{"name", "玄武帮"}});
  ASSERT_EQ(created.at("s"), 1);
  EXPECT_EQ(created.at("d"), value(object{{"coin1", 1000}}));
  ASSERT_EQ(leader.ask("allyCPost", object{{"ct", "欢迎加入"}, {"inf", "一起修炼"}}).at("s"), 1);
  const object own = leader.ask("allyOwn");
  ASSERT_EQ(own.at("s"), 1);
  const std::int64_t guild = own.at("d").at("ally").at("id").as_int64();
  EXPECT_EQ(own.at("d").at("ally").at("pn"), "阿甲");
  EXPECT_EQ(own.at("d").at("ally").at("post"), "欢迎加入");

  // The other applies from the list's page, as the client sends it.
  const object list = member.ask("allyAllyList", object{{"page", 1}});
  ASSERT_EQ(list.at("d").as_array().size(), 1u);
  EXPECT_EQ(list.at("d").at(0).at("aid"), guild);
  ASSERT_EQ(member.ask("allyApply", object{{"aid", guild}}).at("s"), 1);
  EXPECT_EQ(member.ask("allyAllyList", object{{"page", 1}}).at("d").at(0).at("pin"), 1);
  const object applicants = leader.ask("allyApplicants");
  ASSERT_EQ(applicants.at("d").as_array().size(), 1u);
  EXPECT_EQ(applicants.at("d").at(0).at("name"), "阿乙");

  // Taken in: told on his own link, his guild as "allyOwn" gives it.
  ASSERT_EQ(leader.ask("allyHDApply", object{{"pid", member.id}, {"state", 1}}).at("s"), 1);
  std::optional<value> joined = member.take("allyUpdate");
  ASSERT_TRUE(joined);
  const value& ally = joined->at("apply").at("ally");
  const object mine = member.ask("allyOwn");
  EXPECT_EQ(ally.at("name"), mine.at("d").at("ally").at("name"));
  EXPECT_EQ(ally.at("mCount"), 2);
  EXPECT_EQ(mine.at("d").at("duty"), 6);
  EXPECT_EQ(leader.count("allyUpdate"), 0u);

  // The guild channel reaches both, and nobody else's link.
  ASSERT_EQ(member.ask("chatSend", object{{"t", 4}, {"m", "大家好"}}).at("s"), 1);
  const value line = array{value(array{4, "大家好", "阿乙"})};
  EXPECT_EQ(leader.take("chatMsg"), line);
  EXPECT_EQ(member.take("chatMsg"), line);

  // The cat pays the member; an elder now, then out.
  const object cat = member.ask("allyCat");
  ASSERT_EQ(cat.at("s"), 1);
  const object members = leader.ask("allyMembers");
  ASSERT_EQ(members.at("d").as_array().size(), 2u);
  EXPECT_EQ(members.at("d").at(1).at("pid"), member.id);
  ASSERT_EQ(leader.ask("allyCDuty", object{{"pid", member.id}, {"duty", 3}}).at("m"), standin::kErrorDutyFull)
      << "a level-1 guild has no elder";
  ASSERT_EQ(leader.ask("allyCDuty", object{{"pid", member.id}, {"duty", 2}}).at("s"), 1);
  EXPECT_EQ(member.ask("allyOwn").at("d").at("duty"), 2);
  ASSERT_EQ(leader.ask("allyKick", object{{"pid", member.id}}).at("s"), 1);
  EXPECT_EQ(member.take("allyUpdate"), value(object{{"kick", 1}}));
  EXPECT_EQ(member.ask("allyOwn").at("m"), standin::kErrorNoGuild);

  // The records as the next "init" gives them: the leader's guild and the
  // member's cat silver, without a guild.
  const object leaderInit = leader.ask("init");
  EXPECT_EQ(leaderInit.at("d").at("ally").at("n"), "玄武帮");
  EXPECT_EQ(leaderInit.at("d").at("player").at("coin1"), 1000);
  const object memberInit = member.ask("init");
  EXPECT_FALSE(memberInit.at("d").as_object().contains("ally"));
  EXPECT_EQ(memberInit.at("d").at("player").at("coin1"), cat.at("d").at("coin1"));
  const array log = leader.ask("allyLog").at("d").as_array();
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log[0].at("t"), standin::kLogExpelled);
  EXPECT_EQ(log[0].at("n1"), "阿甲") << "who expelled";
  EXPECT_EQ(log[0].at("n2"), "阿乙") << "whom";
}

// With the simulated guilds on: a character applies to one of theirs and
// its leader takes him in on its next turn, told on his link.
TEST(StandinGuildRoadTest, ASimulatedLeaderAcceptsOverTheLink) {
  standin::ServersOptions options;
  options.sittingPush = std::chrono::milliseconds(0);
  options.simulatedGuilds = true;
  options.simulatedGuildTurn = std::chrono::milliseconds(0);
  standin::Servers servers(options);
  servers.game().keepRequests(0);
  ASSERT_TRUE(servers.simulatedGuilds());

  GuildRoadLink player(servers, "a", "阿甲");
  const array page = player.ask("allyAllyList", object{{"page", 1}}).at("d").as_array();
  ASSERT_EQ(page.size(), standin::kGuildsPerPage);
  const std::int64_t guild = page[3].at("aid").as_int64();
  ASSERT_EQ(player.ask("allyApply", object{{"aid", guild}}).at("s"), 1);
  servers.simulatedGuilds()->turn();
  std::optional<value> joined = player.take("allyUpdate");
  ASSERT_TRUE(joined);
  EXPECT_EQ(joined->at("apply").at("ally").at("id"), guild);
  EXPECT_EQ(player.ask("allyOwn").at("d").at("ally").at("id"), guild);
}

}  // namespace
