// The stand-in's guilds on a world in memory (and one kept in a file): the
// rights of each duty, the ranks nobody may act across, the handover, the
// applications and the pushes that tell a member he is in or out, the list's
// pages, the day's cat and engravings and what they pay, and every refusal
// with its code, changing nothing.

#include "tools/standin/GuildActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <boost/json/serialize.hpp>

#include "tests/support/TempDir.h"
#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SocialActions.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::GuildActions;
using standin::ListedPlayer;
using standin::Reply;

// A player the test plays itself, known only to the guild he is put in.
ListedPlayer guildTestOutsider(std::int64_t n) {
  return ListedPlayer{600000 + n, "外" + std::to_string(n), 3, 20};
}

// Three characters entered on connections 1, 2 and 3 (阿甲, 阿乙, 阿丙),
// none in a guild yet.
class StandinGuildActionsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  void SetUp() override {
    a = enter("a", "阿甲", 1);
    b = enter("b", "阿乙", 2, 3);
    c = enter("c", "阿丙", 3, 4);
    taken();
  }

  Reply ask(std::uint64_t connection, const std::string& action, const object& data = {}) {
    std::optional<Reply> reply = guilds.act(connection, action, data);
    EXPECT_TRUE(reply) << action;
    return reply ? *reply : Reply{0, value(-99)};
  }
  static int codeOf(const Reply& reply) {
    return reply.message && reply.message->is_int64() ? static_cast<int>(reply.message->as_int64()) : -99;
  }
  ListedPlayer characterOf(std::int64_t id) {
    const object record = *world.enteredRecord(id == a ? 1 : id == b ? 2 : 3);
    return ListedPlayer{id, std::string(record.at("player").at("name").as_string()), 2, 1};
  }
  // The new guild's id.
  std::int64_t found(const ListedPlayer& leader, const std::string& name, std::int64_t level = 1) {
    const Reply founded = guilds.found(leader, name, level);
    EXPECT_EQ(founded.status, 1) << name;
    return founded.status == 1 ? founded.data.at("aid").as_int64() : 0;
  }
  void admit(std::int64_t guild, const ListedPlayer& player, std::int64_t duty) {
    EXPECT_EQ(guilds.admit(guild, player, duty).status, 1) << player.name << " as " << duty;
  }
  // Everything the guilds keep, and the characters' records, as one text.
  std::string everything() {
    std::string all;
    for (const standin::Guild& g : guilds.guilds()) {
      all += std::to_string(g.id) + g.name + std::to_string(g.level) + ":" + std::to_string(g.exp) + g.post +
             g.info;
      for (const standin::GuildMember& m : guilds.members(g.id)) {
        all += "|" + std::to_string(m.player) + ":" + std::to_string(m.duty) + ":" +
               std::to_string(m.contribution);
      }
      for (const standin::GuildApplication& ap : guilds.applications(g.id))
        all += "?" + std::to_string(ap.player);
    }
    for (std::uint64_t connection : {1u, 2u, 3u})
      all += boost::json::serialize(*world.enteredRecord(connection));
    return all;
  }
  // The pushes named `name` since the last look, by connection.
  std::vector<std::pair<std::uint64_t, value>> pushed(const std::string& name) {
    std::vector<std::pair<std::uint64_t, value>> found;
    for (const standintest::Pushed& p : taken()) {
      if (p.name == name) found.emplace_back(p.connection, p.data);
    }
    return found;
  }
  value allyOf(std::uint64_t connection) {
    const object record = *world.enteredRecord(connection);
    const value* ally = record.if_contains("ally");
    return ally ? *ally : value(nullptr);
  }

  GuildActions guilds{world};
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t c = 0;
};

// Each duty may do what its "ally_right" row grants and nothing more.
TEST_F(StandinGuildActionsTest, EachDutyHasTheRightsOfItsRow) {
  struct Rights {
    bool check, post, change, kick;
  };
  const std::map<std::int64_t, Rights> expected{
      {1, {true, true, true, true}},     {2, {true, true, true, true}},
      {3, {true, false, false, true}},   {4, {false, false, false, false}},
      {5, {false, false, false, false}}, {6, {false, false, false, false}}};
  for (const auto& [duty, rights] : expected) {
    SCOPED_TRACE("duty " + std::to_string(duty));
    const std::string name = "帮会" + std::to_string(duty);
    std::int64_t guild = 0;
    if (duty == 1) {
      guild = found(characterOf(a), name, 3);
    } else {
      guild = found(guildTestOutsider(duty * 10), name, 3);
      admit(guild, characterOf(a), duty);
    }
    const ListedPlayer target = guildTestOutsider(duty * 10 + 1);
    admit(guild, target, 6);
    ASSERT_EQ(guilds.apply(guildTestOutsider(duty * 10 + 2), guild).status, 1);

    auto expect = [&](bool allowed, const Reply& reply, const char* what) {
      EXPECT_EQ(reply.status, allowed ? 1 : 0) << what;
      if (!allowed) {
        EXPECT_EQ(codeOf(reply), standin::kErrorNoRight) << what;
      }
    };
    expect(rights.check, ask(1, "allyApplicants"), "applicants");
    expect(rights.check,
           ask(1, "allyHDApply", object{{"pid", guildTestOutsider(duty * 10 + 2).id}, {"state", 0}}),
           "decide");
    expect(rights.post, ask(1, "allyCPost", object{{"ct", "告示"}, {"inf", "简介"}}), "notice");
    expect(rights.change, ask(1, "allyCDuty", object{{"pid", target.id}, {"duty", 5}}), "duty");
    expect(rights.kick, ask(1, "allyKick", object{{"pid", target.id}}), "kick");
    expect(duty == 1, ask(1, "allyDismiss"), "disband");
    if (duty != 1) {
      ASSERT_EQ(ask(1, "allyQuit").status, 1);
    }
    EXPECT_TRUE(allyOf(1).is_null());
  }
}

// Nobody acts on a member who outranks him or gives a duty above his own;
// a level has room for so many of each duty; the leader hands over by
// swapping duties with the new leader.
TEST_F(StandinGuildActionsTest, RanksHoldAndTheLeaderHandsOverBySwapping) {
  const std::int64_t guild = found(characterOf(a), "青龙会", 3);
  admit(guild, characterOf(b), 2);
  const ListedPlayer elder = guildTestOutsider(1);
  const ListedPlayer member = guildTestOutsider(2);
  admit(guild, elder, 3);
  admit(guild, member, 6);
  taken();

  EXPECT_EQ(codeOf(ask(2, "allyKick", object{{"pid", a}})), standin::kErrorOutranked);
  EXPECT_EQ(codeOf(ask(2, "allyCDuty", object{{"pid", a}, {"duty", 3}})), standin::kErrorOutranked);
  EXPECT_EQ(codeOf(ask(2, "allyCDuty", object{{"pid", elder.id}, {"duty", 1}})), standin::kErrorBadRequest);
  EXPECT_EQ(codeOf(ask(1, "allyCDuty", object{{"pid", a}, {"duty", 2}})), standin::kErrorListsSelf);
  EXPECT_EQ(codeOf(ask(1, "allyCDuty", object{{"pid", member.id}, {"duty", 6}})), standin::kErrorBadRequest);
  // Level 3 has two vice leaders: the elder becomes the second, then no third.
  EXPECT_EQ(ask(2, "allyCDuty", object{{"pid", std::to_string(elder.id)}, {"duty", "2"}}).status, 1);
  EXPECT_EQ(codeOf(ask(1, "allyCDuty", object{{"pid", member.id}, {"duty", 2}})), standin::kErrorDutyFull);
  // A vice leader may handle another vice leader (the same duty).
  EXPECT_EQ(ask(2, "allyCDuty", object{{"pid", elder.id}, {"duty", 4}}).status, 1);

  // The handover: 阿乙 leads, 阿甲 takes his place as vice leader.
  ASSERT_EQ(ask(1, "allyCDuty", object{{"pid", b}, {"duty", 1}}).status, 1);
  EXPECT_EQ(ask(2, "allyOwn").data.at("duty"), 1);
  EXPECT_EQ(ask(2, "allyOwn").data.at("ally").at("pn"), "阿乙");
  EXPECT_EQ(ask(1, "allyOwn").data.at("duty"), 2);
  EXPECT_EQ(allyOf(1).at("duty"), 2);
  EXPECT_EQ(allyOf(2).at("duty"), 1);
  std::map<std::int64_t, std::int64_t> duties;
  for (const standin::GuildMember& m : guilds.members(guild)) duties[m.player] = m.duty;
  EXPECT_EQ(duties, (std::map<std::int64_t, std::int64_t>{{a, 2}, {b, 1}, {elder.id, 4}, {member.id, 6}}));

  EXPECT_EQ(codeOf(ask(1, "allyKick", object{{"pid", b}})), standin::kErrorOutranked);
  EXPECT_EQ(codeOf(ask(2, "allyQuit")), standin::kErrorLeaderStays);
  EXPECT_EQ(ask(1, "allyQuit").status, 1);

  // The log tells it newest first: the leaving, the handover, the duties,
  // each row about the member who gave the duty to the one named second.
  const array log = ask(2, "allyLog").data.as_array();
  ASSERT_GE(log.size(), 5u);
  EXPECT_EQ(log[0].at("t"), standin::kLogLeft);
  EXPECT_EQ(log[0].at("n1"), "阿甲");
  EXPECT_EQ(log[2],
            value(object{{"ct", log[2].at("ct")}, {"t", 6}, {"n1", "阿甲"}, {"n2", "阿乙"}, {"v1", 1}}));
  EXPECT_EQ(log[1],
            value(object{{"ct", log[1].at("ct")}, {"t", 6}, {"n1", "阿乙"}, {"n2", "阿甲"}, {"v1", 2}}));
  // Who gave whom the duty: the vice leader gave the elder duty 4.
  EXPECT_EQ(log[3].at("n1"), "阿乙");
  EXPECT_EQ(log[3].at("n2"), "外1");
  EXPECT_EQ(log[3].at("v1"), 4);
}

// An application accepted brings the applicant in and tells him; an expelled
// member and the members of a disbanded guild are told they are out.
TEST_F(StandinGuildActionsTest, ApplicationsAndExpulsionsReachTheMember) {
  ASSERT_TRUE(world.editRecord(a, [](object& r) { r["player"].as_object()["coin1"] = 2500; }));
  const Reply created = ask(1, "allyCreate", object{{"name", "白虎堂"}});
  ASSERT_EQ(created.status, 1);
  EXPECT_EQ(created.data, value(object{{"coin1", 500}}));
  const std::int64_t guild = allyOf(1).at("id").as_int64();
  EXPECT_EQ(allyOf(1), value(object{{"id", guild}, {"n", "白虎堂"}, {"duty", 1}}));

  ASSERT_EQ(ask(2, "allyApply", object{{"aid", std::to_string(guild)}}).status, 1);
  EXPECT_EQ(ask(2, "allyAllyList", object{{"page", 1}}).data.at(0).at("pin"), 1);
  EXPECT_EQ(ask(3, "allyAllyList", object{{"page", 1}}).data.at(0).at("pin"), 0);
  const array applicants = ask(1, "allyApplicants").data.as_array();
  ASSERT_EQ(applicants.size(), 1u);
  EXPECT_EQ(applicants[0],
            value(object{{"pid", b}, {"name", "阿乙"}, {"lv", 1}, {"pvp", applicants[0].at("pvp")}}));
  taken();

  ASSERT_EQ(ask(1, "allyHDApply", object{{"pid", b}, {"state", 1}}).status, 1);
  const std::vector<standintest::Pushed> all = pushes;
  // The players on his map see his new guild's name.
  const auto seen = std::find_if(all.begin(), all.end(), [](const standintest::Pushed& p) {
    return p.name == "mapChange" && p.connection == 3 && !p.data.at("up").as_array().empty();
  });
  ASSERT_NE(seen, all.end());
  EXPECT_EQ(seen->data.at("up").at(0).at(8), "白虎堂");
  const auto told = pushed("allyUpdate");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].first, 2u);
  const value& ally = told[0].second.at("apply").at("ally");
  EXPECT_EQ(ally.at("name"), "白虎堂");
  EXPECT_EQ(ally.at("duty"), 6);
  EXPECT_EQ(ally.at("mCount"), 2);
  EXPECT_EQ(allyOf(2).at("n"), "白虎堂");
  EXPECT_TRUE(guilds.applications(guild).empty());

  const array members = ask(1, "allyMembers").data.as_array();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0].at("pid"), a);
  EXPECT_EQ(members[1].at("n"), "阿乙");
  EXPECT_EQ(members[1].at("dt"), 0) << "on line";
  EXPECT_EQ(ask(3, "allyOtherMembers", object{{"aid", guild}}).data.at(1),
            value(object{{"n", "阿乙"}, {"lv", 1}, {"duty", 6}, {"pvp", members[1].at("pvp")}}));

  ASSERT_EQ(ask(1, "allyKick", object{{"pid", b}}).status, 1);
  EXPECT_EQ(pushed("allyUpdate"), (std::vector<std::pair<std::uint64_t, value>>{{2, object{{"kick", 1}}}}));
  EXPECT_TRUE(allyOf(2).is_null());

  // Refused: the application goes, nobody is told.
  ASSERT_EQ(ask(2, "allyApply", object{{"aid", guild}}).status, 1);
  ASSERT_EQ(ask(1, "allyHDApply", object{{"pid", b}, {"state", 0}}).status, 1);
  EXPECT_TRUE(guilds.applications(guild).empty());
  EXPECT_TRUE(pushed("allyUpdate").empty());

  // Disbanded: each member but the leader is told, and the guild is gone.
  admit(guild, characterOf(c), 6);
  admit(guild, guildTestOutsider(1), 6);
  taken();
  ASSERT_EQ(ask(1, "allyDismiss").status, 1);
  EXPECT_EQ(pushed("allyUpdate"), (std::vector<std::pair<std::uint64_t, value>>{{3, object{{"kick", 1}}}}));
  EXPECT_TRUE(allyOf(1).is_null());
  EXPECT_TRUE(allyOf(3).is_null());
  EXPECT_TRUE(guilds.guilds().empty());
  EXPECT_FALSE(guilds.membership(guildTestOutsider(1).id));
}

// Every refusal answers its code and changes nothing.
TEST_F(StandinGuildActionsTest, EachRefusalAnswersItsCodeAndChangesNothing) {
  const std::int64_t guild = found(characterOf(a), "青龙会");
  admit(guild, characterOf(c), 6);
  admit(guild, guildTestOutsider(1), 2);
  // A full guild of level 1: 20 members.
  const std::int64_t full = found(guildTestOutsider(100), "满员帮");
  admit(full, guildTestOutsider(101), 2);
  for (int i = 0; i < 18; ++i) admit(full, guildTestOutsider(102 + i), 6);
  ASSERT_EQ(ask(2, "allyApply", object{{"aid", guild}}).status, 1);
  ASSERT_TRUE(
      world.editRecord(b, [](object& r) { r["player"].as_object()["coin1"] = standin::kGuildPrice - 1; }));

  struct Case {
    std::uint64_t connection;
    const char* action;
    object data;
    int code;
  };
  const std::string over16 = "abcdefghijklmnop";
  const std::vector<Case> cases{
      {9, "allyOwn", {}, standin::kErrorNotEntered},
      {2, "allyOwn", {}, standin::kErrorNoGuild},
      {2, "allyAllyList", {{"page", 0}}, standin::kErrorBadRequest},
      {2, "allyAllyList", {{"page", "x"}}, standin::kErrorBadRequest},
      {2, "allyOtherMembers", {{"aid", 999}}, standin::kErrorNoSuchGuild},
      {1, "allyApply", {{"aid", full}}, standin::kErrorInGuild},
      {2, "allyApply", {{"aid", 999}}, standin::kErrorNoSuchGuild},
      {2, "allyApply", {{"aid", full}}, standin::kErrorGuildFull},
      {2, "allyApply", {{"aid", guild}}, standin::kErrorAppliedAlready},
      {2, "allyApply", {}, standin::kErrorBadRequest},
      {1, "allyCreate", {{"name", "新帮"}}, standin::kErrorInGuild},
      {2, "allyCreate", {{"name", "新帮"}}, standin::kErrorNoSilver},
      {2, "allyCreate", {{"name", "青龙会"}}, standin::kErrorGuildNameTaken},
      {2, "allyCreate", {{"name", over16}}, standin::kErrorGuildNameInvalid},
      {2, "allyCreate", {{"name", 5}}, standin::kErrorBadRequest},
      {3, "allyCPost", {{"ct", "x"}, {"inf", "y"}}, standin::kErrorNoRight},
      {1, "allyCPost", {{"ct", std::string(271, 'a')}, {"inf", "y"}}, standin::kErrorTextTooLong},
      {1, "allyCPost", {{"ct", "x"}, {"inf", std::string(76, 'a')}}, standin::kErrorTextTooLong},
      {1, "allyCPost", {{"ct", "x"}}, standin::kErrorBadRequest},
      {1, "allyCPost", {{"ct", "a\x01"}, {"inf", "y"}}, standin::kErrorBadRequest},
      {1, "allyCPost", {{"ct", "\xC3"}, {"inf", "y"}}, standin::kErrorBadRequest},
      {2, "allyMembers", {}, standin::kErrorNoGuild},
      {1, "allyCDuty", {{"duty", 3}}, standin::kErrorBadRequest},
      {1, "allyCDuty", {{"pid", c}, {"duty", 7}}, standin::kErrorBadRequest},
      {1, "allyCDuty", {{"pid", b}, {"duty", 5}}, standin::kErrorNotMember},
      {1, "allyCDuty", {{"pid", c}, {"duty", 3}}, standin::kErrorDutyFull},
      {3, "allyCDuty", {{"pid", a}, {"duty", 6}}, standin::kErrorNoRight},
      {1, "allyKick", {{"pid", 999}}, standin::kErrorNotMember},
      {3, "allyKick", {{"pid", guildTestOutsider(1).id}}, standin::kErrorNoRight},
      {1, "allyKick", {{"pid", 1.5}}, standin::kErrorBadRequest},
      {1, "allyQuit", {}, standin::kErrorLeaderStays},
      {2, "allyQuit", {}, standin::kErrorNoGuild},
      {3, "allyDismiss", {}, standin::kErrorNoRight},
      {3, "allyApplicants", {}, standin::kErrorNoRight},
      {1, "allyHDApply", {{"pid", c}, {"state", 1}}, standin::kErrorNoApplication},
      {1, "allyHDApply", {{"pid", b}, {"state", 2}}, standin::kErrorBadRequest},
      {3, "allyHDApply", {{"pid", b}, {"state", 1}}, standin::kErrorNoRight},
      {2, "allyLog", {}, standin::kErrorNoGuild},
      {1, "actiInfo", {{"allyOnly", 0}}, standin::kErrorBadRequest},
      {2, "actiInfo", {{"allyOnly", 1}}, standin::kErrorNoGuild},
      {2, "allyCatEnter", {}, standin::kErrorNoGuild},
      {2, "allyCat", {}, standin::kErrorNoGuild},
      {2, "allyGraveEnter", {}, standin::kErrorNoGuild},
      {1, "allyGrave", {{"type", 9}}, standin::kErrorBadRequest},
      {1, "allyGrave", {}, standin::kErrorBadRequest},
  };
  const std::string before = everything();
  for (const Case& refused : cases) {
    SCOPED_TRACE(std::string(refused.action) + " " + boost::json::serialize(refused.data));
    const Reply reply = ask(refused.connection, refused.action, refused.data);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(codeOf(reply), refused.code);
    EXPECT_EQ(everything(), before);
  }
  EXPECT_TRUE(pushed("allyUpdate").empty());
  EXPECT_FALSE(guilds.act(1, "allyDance", {}));
}

TEST_F(StandinGuildActionsTest, NamesAndTextsAreBoundedInBytes) {
  const std::vector<std::pair<std::string, bool>> names{
      {"青龙会", true},
      {"abcdefghijklmno", true},    // 15 bytes
      {"abcdefghijklmnop", false},  // 16
      {"天地玄黄宇宙", false},      // 18
      {"", false},
      {"a b", false},
      {"a|b", false},
      {"a:b", false},
      {"{!07}", false},
      {"\xF0\x9F\x98\x80", false},  // a face
      {"\xE2\x80\xA6", false},      // an ellipsis, among the pictographs the client refuses
      {"1\xE2\x83\xA3", false},     // a key cap
      {"\xC3", false},              // not UTF-8
  };
  for (const auto& [name, passes] : names) {
    EXPECT_EQ(!standin::guildNameRefusal(name).has_value(), passes) << name;
  }

  found(characterOf(a), "青龙会");
  const std::string notice(270, 'n');
  const std::string intro = std::string(72, 'i') + "简";  // 75 bytes
  const Reply saved = ask(1, "allyCPost", object{{"ct", notice}, {"inf", intro}});
  ASSERT_EQ(saved.status, 1);
  EXPECT_EQ(ask(1, "allyOwn").data.at("ally").at("post"), value(notice));
  EXPECT_EQ(ask(1, "allyOwn").data.at("ally").at("info"), value(intro));
  EXPECT_EQ(codeOf(ask(1, "allyCPost", object{{"ct", notice + "n"}, {"inf", ""}})),
            standin::kErrorTextTooLong);
  EXPECT_EQ(codeOf(ask(1, "allyCPost", object{{"ct", ""}, {"inf", intro + "i"}})),
            standin::kErrorTextTooLong);
  // A notice may run over lines.
  EXPECT_EQ(ask(1, "allyCPost", object{{"ct", "第一行\n第二行"}, {"inf", ""}}).status, 1);
}

// The list pages by six, by level and experience, with each guild's leader
// and count; a player applies to five guilds at most.
// A guild starts with its first notice and introduction, naming it, whether
// a character founds it or the stand-in does; every member reads them from
// the guild, the longest name's within the bounds; a member with the "post"
// right rewrites them, and a guild founded after keeps its own.
TEST_F(StandinGuildActionsTest, AGuildStartsWithItsFirstNoticeWhichAMemberWithThePostRightRewrites) {
  ASSERT_TRUE(world.editRecord(a, [](object& r) { r["player"].as_object()["coin1"] = standin::kGuildPrice; }));
  ASSERT_EQ(ask(1, "allyCreate", object{{"name", "青云剑宗"}}).status, 1);
  const std::int64_t other = found(guildTestOutsider(1), "abcdefghijklmno");  // the longest name
  admit(other, characterOf(b), 6);
  const struct {
    std::uint64_t connection;
    const char* name;
  } members[] = {{1, "青云剑宗"}, {2, "abcdefghijklmno"}};
  for (const auto& m : members) {
    SCOPED_TRACE(m.name);
    const Reply own = ask(m.connection, "allyOwn");
    ASSERT_EQ(own.status, 1);
    const std::string notice(own.data.at("ally").at("post").as_string());
    const std::string intro(own.data.at("ally").at("info").as_string());
    EXPECT_EQ(notice, standin::firstGuildNotice(m.name));
    EXPECT_EQ(intro, standin::firstGuildIntro(m.name));
    EXPECT_NE(notice.find(m.name), std::string::npos);
    EXPECT_LE(notice.size(), standin::kMostNoticeBytes);
    EXPECT_LE(intro.size(), standin::kMostIntroBytes);
  }
  // The member of duty 6 may not rewrite them; the leader does.
  EXPECT_EQ(codeOf(ask(2, "allyCPost", object{{"ct", "改"}, {"inf", "改"}})), standin::kErrorNoRight);
  ASSERT_EQ(ask(1, "allyCPost", object{{"ct", "今晚集合"}, {"inf", "同心协力"}}).status, 1);
  EXPECT_EQ(ask(1, "allyOwn").data.at("ally").at("post"), "今晚集合");
  EXPECT_EQ(ask(1, "allyOwn").data.at("ally").at("info"), "同心协力");
  EXPECT_EQ(ask(2, "allyOwn").data.at("ally").at("post"), value(standin::firstGuildNotice("abcdefghijklmno")));
}

TEST_F(StandinGuildActionsTest, TheListPagesBySixAndApplicationsAreBounded) {
  std::vector<std::int64_t> made;
  for (int i = 0; i < 13; ++i) {
    made.push_back(found(guildTestOutsider(i), "帮" + std::to_string(i), 1 + i % 3));
  }
  admit(made[12], guildTestOutsider(50), 6);
  std::vector<value> rows;
  for (int page = 1; page <= 4; ++page) {
    const array got = ask(1, "allyAllyList", object{{"page", page}}).data.as_array();
    EXPECT_EQ(got.size(), page <= 2 ? 6u : page == 3 ? 1u : 0u) << "page " << page;
    rows.insert(rows.end(), got.begin(), got.end());
  }
  ASSERT_EQ(rows.size(), 13u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].at("rank"), static_cast<std::int64_t>(i) + 1);
    if (i > 0) {
      EXPECT_LE(rows[i].at("lv").as_int64(), rows[i - 1].at("lv").as_int64());
    }
  }
  // Of the level-1 guilds founded the same way, the oldest ranks first.
  EXPECT_EQ(
      rows[0],
      value(object{
          {"rank", 1}, {"n", "帮2"}, {"pn", "外2"}, {"lv", 3}, {"c", 1}, {"aid", made[2]}, {"pin", 0}}));
  const auto last =
      std::find_if(rows.begin(), rows.end(), [&](const value& r) { return r.at("aid") == made[12]; });
  ASSERT_NE(last, rows.end());
  EXPECT_EQ(last->at("c"), 2);

  for (int i = 0; i < 5; ++i) ASSERT_EQ(ask(2, "allyApply", object{{"aid", made[i]}}).status, 1);
  EXPECT_EQ(codeOf(ask(2, "allyApply", object{{"aid", made[5]}})), standin::kErrorTooManyApplications);
  // Joining one guild withdraws the others.
  admit(made[0], characterOf(b), 6);
  for (int i = 1; i < 5; ++i) EXPECT_TRUE(guilds.applications(made[i]).empty());
}

// The cat and the two kinds of engraving are counted by the day; each pays
// and rewards by the tables and the guild's level, and the engravings raise
// the guild and the member.
TEST_F(StandinGuildActionsTest, TheDaysActivitiesAreCountedAndPaid) {
  found(characterOf(a), "青龙会");
  ASSERT_TRUE(world.editRecord(a, [](object& r) {
    object& p = r["player"].as_object();
    p["coin1"] = 5000;
    p["coin2"] = 7;
    p["coin3"] = 100;
    p["train"] = 0;
  }));
  EXPECT_EQ(ask(1, "actiInfo", object{{"allyOnly", "1"}}).data,
            value(object{{"cat", 3}, {"grave", 2}, {"allyBoss", 2}, {"allyBossTime", "3-20-30"}}));
  EXPECT_EQ(ask(1, "allyCatEnter").data, value(object{{"cn", 3}}));
  for (int use = 1; use <= 3; ++use) {
    EXPECT_EQ(ask(1, "allyCat").data,
              value(object{{"coin1", 5000 + 500 * use}, {"coin2", 7}, {"coin3", 100}}));
  }
  EXPECT_EQ(codeOf(ask(1, "allyCat")), standin::kErrorNoUsesLeft);
  EXPECT_EQ(ask(1, "allyCatEnter").data, value(object{{"cn", 0}}));

  EXPECT_EQ(ask(1, "allyGraveEnter").data, value(object{{"gn1", 1}, {"gn2", 1}}));
  // Tablet 1 costs silver, 2 and 3 ingots ("coin3" before "coin1").
  EXPECT_EQ(ask(1, "allyGrave", object{{"type", 1}}).data,
            value(object{{"coin1", 5500}, {"coin2", 7}, {"coin3", 100}, {"train", 10}}));
  EXPECT_EQ(codeOf(ask(1, "allyGrave", object{{"type", 1}})), standin::kErrorNoUsesLeft);
  EXPECT_EQ(ask(1, "allyGrave", object{{"type", 2}}).data,
            value(object{{"coin1", 5500}, {"coin2", 7}, {"coin3", 80}, {"train", 30}}));
  EXPECT_EQ(codeOf(ask(1, "allyGrave", object{{"type", 3}})), standin::kErrorNoUsesLeft);
  EXPECT_EQ(ask(1, "actiInfo", object{{"allyOnly", 1}}).data.at("grave"), 0);
  EXPECT_EQ(guilds.guilds().at(0).exp, 30);
  EXPECT_EQ(guilds.membership(a)->contribution, 30);
  const array log = ask(1, "allyLog").data.as_array();
  EXPECT_EQ(log[0].at("t"), standin::kLogContributed);
  EXPECT_EQ(log[0].at("v1"), 20);

  // A new day brings the uses back; ingots short of the price refuse.
  auto yesterday = [&] {
    ASSERT_TRUE(
        world.editRecord(a, [](object& r) { r["allyDay"].as_object()["day"] = standin::currentDay() - 1; }));
  };
  yesterday();
  EXPECT_EQ(ask(1, "allyCatEnter").data, value(object{{"cn", 3}}));
  ASSERT_TRUE(world.editRecord(a, [](object& r) { r["player"].as_object()["coin3"] = 39; }));
  EXPECT_EQ(codeOf(ask(1, "allyGrave", object{{"type", 3}})), standin::kErrorNoIngot);

  // Engraving day after day takes the guild to level 2 (1000 experience),
  // where the tablets reward their second level's points.
  ASSERT_TRUE(world.editRecord(a, [](object& r) {
    r["player"].as_object()["coin1"] = 100000;
    r["player"].as_object()["coin3"] = 10000;
  }));
  for (int day = 0; day < 40 && guilds.guilds().at(0).level == 1; ++day) {
    yesterday();
    ASSERT_EQ(ask(1, "allyGrave", object{{"type", 1}}).status, 1);
    ASSERT_EQ(ask(1, "allyGrave", object{{"type", 3}}).status, 1);
  }
  EXPECT_EQ(guilds.guilds().at(0).level, 2);
  EXPECT_EQ(ask(1, "allyOwn").data.at("ally").at("maxNum"), 30);
  yesterday();
  const std::int64_t train = ask(1, "allyGrave", object{{"type", 1}}).data.at("train").as_int64();
  yesterday();
  EXPECT_EQ(ask(1, "allyGrave", object{{"type", 1}}).data.at("train").as_int64() - train, 20);
}

// What a stand-in confirmed of the guilds, the next one started over the same
// file still holds.
TEST_F(StandinGuildActionsTest, GuildsAreKeptAcrossARestart) {
  vxtest::TempDir folder;
  const std::string file = (folder / "world.sqlite3").string();
  std::int64_t leader = 0;
  std::int64_t applicant = 0;
  {
    std::unique_ptr<standin::World> kept = openWorld(file);
    GuildActions keptGuilds(*kept);
    leader = enter(*kept, "a", "阿甲", 1);
    applicant = enter(*kept, "b", "阿乙", 2);
    ASSERT_TRUE(kept->editRecord(leader, [](object& r) { r["player"].as_object()["coin1"] = 9000; }));
    ASSERT_EQ(keptGuilds.act(1, "allyCreate", object{{"name", "朱雀门"}})->status, 1);
    ASSERT_EQ(keptGuilds.act(1, "allyCPost", object{{"ct", "每晚八点集合"}, {"inf", "朱雀门欢迎你"}})->status,
              1);
    const std::int64_t guild = keptGuilds.guilds().at(0).id;
    ASSERT_EQ(keptGuilds.act(2, "allyApply", object{{"aid", guild}})->status, 1);
    ASSERT_EQ(keptGuilds.act(1, "allyCat", object{})->status, 1);
  }
  std::unique_ptr<standin::World> again = openWorld(file);
  GuildActions guildsAgain(*again);
  standintest::signIn(*again, "a", 1);
  ASSERT_EQ(again->enter(1, object{{"id", leader}}).status, 1);
  const Reply own = *guildsAgain.act(1, "allyOwn", {});
  ASSERT_EQ(own.status, 1);
  EXPECT_EQ(own.data.at("duty"), 1);
  EXPECT_EQ(own.data.at("ally").at("name"), "朱雀门");
  EXPECT_EQ(own.data.at("ally").at("post"), "每晚八点集合");
  EXPECT_EQ(own.data.at("ally").at("info"), "朱雀门欢迎你");
  EXPECT_EQ(again->enteredRecord(1)->at("ally").at("n"), "朱雀门");
  EXPECT_EQ(guildsAgain.act(1, "allyCatEnter", {})->data, value(object{{"cn", standin::kCatUsesPerDay - 1}}));
  const Reply applicants = *guildsAgain.act(1, "allyApplicants", {});
  ASSERT_EQ(applicants.data.as_array().size(), 1u);
  EXPECT_EQ(applicants.data.at(0).at("pid"), applicant);
  EXPECT_EQ(guildsAgain.act(1, "allyLog", {})->data.as_array().size(), 1u);
}

}  // namespace
