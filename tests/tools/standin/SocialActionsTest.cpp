// The stand-in's chat, mail and friends' lists on a world in memory: who
// hears a line on each channel, what a horn costs, mails delivered and
// collected, the lists and their pages, and every refusal with its code,
// changing nothing.

#include "tools/standin/SocialActions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tests/tools/standin/StandinWorldFixture.h"
#include "tools/standin/RecordActions.h"
#include "tools/standin/RecordJson.h"
#include "tools/standin/SimulatedPlayers.h"
#include "tools/standin/World.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;
using standin::ListChange;
using standin::Reply;
using standin::SimulatedPlayer;
using standin::SocialActions;
using standin::Tile;

// Three characters entered on connections 1, 2 and 3 (阿甲, 阿乙, 阿丙) and
// a simulated player on the town.
class StandinSocialActionsTest : public ::testing::Test, public standintest::WorldBench {
 protected:
  void SetUp() override {
    a = enter("a", "阿甲", 1);
    b = enter("b", "阿乙", 2, 3);
    c = enter("c", "阿丙", 3, 4);
    ASSERT_TRUE(world.putSimulated(walker));
    taken();
  }

  // The connections that got "chatMsg", each with the one line it got.
  std::map<std::uint64_t, value> chatHeard() {
    std::map<std::uint64_t, value> heard;
    for (const standintest::Pushed& p : taken()) {
      if (p.name != "chatMsg") continue;
      EXPECT_EQ(p.data.as_array().size(), 1u);
      heard[p.connection] = p.data.as_array().at(0);
    }
    return heard;
  }

  std::int64_t itemCount(std::uint64_t connection, std::int64_t iid) {
    std::int64_t count = 0;
    const object record = *world.enteredRecord(connection);
    for (const value& s : record.at("ilist").at("item").as_array()) {
      if (standin::jsonField(s.as_object(), "iid") == iid)
        count += standin::jsonField(s.as_object(), "count");
    }
    return count;
  }

  void giveItems(std::int64_t characterId, std::int64_t iid, std::int64_t count) {
    ASSERT_TRUE(world.editRecord(characterId, [&](object& r) {
      standin::jsonList(standin::jsonObject(r, "ilist"), "item")
          .push_back(object{{"id", 900}, {"iid", iid}, {"count", count}, {"isTrade", 0}});
    }));
  }

  SocialActions social{world};
  std::int64_t a = 0;
  std::int64_t b = 0;
  std::int64_t c = 0;
  const SimulatedPlayer walker{900001, "路人", 30, 4, 0, 0, 1, Tile{20, 17}, 0, ""};
};

TEST_F(StandinSocialActionsTest, EachChannelReachesItsListeners) {
  // World: everyone entered, the sender too, the text as written but for
  // control characters and the markup characters the client drops before
  // it sends ("|", "*", "#", ":"): one client's line cannot dress itself as
  // a coloured system notice on the others. Faces stay.
  ASSERT_EQ(social.chatSend(1, object{{"t", 1}, {"m", "hi#FF0000#60#0|*{!01}系统公告:领取元宝\n\t"}}).status,
            1);
  const value worldLine = array{1, "hiFF0000600{!01}系统公告领取元宝", "阿甲"};
  EXPECT_EQ(chatHeard(), (std::map<std::uint64_t, value>{{1, worldLine}, {2, worldLine}, {3, worldLine}}));
  ASSERT_EQ(social.chatSend(1, object{{"t", 1}, {"m", "|#ff0000#90#0#URL::x ^Bob* {!07}"}}).status, 1);
  EXPECT_EQ(chatHeard().at(2), (array{1, "ff0000900URLx ^Bob {!07}", "阿甲"}));
  EXPECT_EQ(social.chatSend(1, object{{"t", 1}, {"m", "#|*: "}}).message, value(standin::kErrorBadRequest))
      << "markup alone leaves nothing to say";

  // Guild: the sender's guild alone.
  for (std::int64_t id : {a, b}) {
    ASSERT_TRUE(world.editRecord(id, [](object& r) { r["ally"] = object{{"n", "青龙帮"}}; }));
  }
  ASSERT_TRUE(world.editRecord(c, [](object& r) { r["ally"] = object{{"n", "白虎堂"}}; }));
  taken();
  ASSERT_EQ(social.chatSend(2, object{{"t", "4"}, {"m", "集合"}}).status, 1);
  const value guildLine = array{4, "集合", "阿乙"};
  EXPECT_EQ(chatHeard(), (std::map<std::uint64_t, value>{{1, guildLine}, {2, guildLine}}));

  // Private: the partner alone; the sender shows his own line.
  ASSERT_EQ(social.chatSend(3, object{{"t", 5}, {"m", "a:b"}, {"id", a}}).status, 1);
  EXPECT_EQ(chatHeard(), (std::map<std::uint64_t, value>{{1, array{5, "ab", "阿丙"}}}));
  // A simulated partner takes the line and tells nobody.
  EXPECT_EQ(social.chatSend(3, object{{"t", 5}, {"m", "你好"}, {"id", walker.id}}).status, 1);
  EXPECT_TRUE(chatHeard().empty());

  // Horn: everyone, for one horn of the sender's bag; the reply tells the
  // bag's change, and the sender is pushed it as "update" (the push the
  // client takes bag changes from).
  giveItems(b, standin::kHornItemId, 2);
  const Reply horn = social.chatSend(2, object{{"t", 3}, {"m", "喇叭喊话"}});
  ASSERT_EQ(horn.status, 1);
  EXPECT_EQ(itemCount(2, standin::kHornItemId), 1);
  EXPECT_EQ(horn.data.at("item").as_array().at(0).at("count"), 1);
  std::vector<standintest::Pushed> pushed = taken();
  const auto pushesOf = [&pushed](const std::string& name) {
    std::vector<standintest::Pushed> named;
    for (const standintest::Pushed& p : pushed) {
      if (p.name == name) named.push_back(p);
    }
    return named;
  };
  EXPECT_EQ(pushesOf("chatMsg").size(), 3u);
  ASSERT_EQ(pushesOf("update").size(), 1u);
  EXPECT_EQ(pushesOf("update")[0].connection, 2u);
  EXPECT_EQ(pushesOf("update")[0].data, horn.data);
  ASSERT_EQ(social.chatSend(2, object{{"t", 3}, {"m", "再喊"}}).status, 1);
  EXPECT_EQ(itemCount(2, standin::kHornItemId), 0);
  pushed = taken();
  ASSERT_EQ(pushesOf("update").size(), 1u);
  EXPECT_EQ(pushesOf("update")[0].data, (object{{"item", array{}}, {"delIids", array{900}}}));

  // A line said by a simulated player reaches everyone.
  taken();
  social.announce(3, "{!12}", walker.name);
  EXPECT_EQ(chatHeard().size(), 3u);
}

TEST_F(StandinSocialActionsTest, TheLengthIsCountedInUtf16Units) {
  // 75 characters beyond the basic plane are 150 units; one more is too many.
  std::string pairs;
  for (int i = 0; i < 75; ++i) pairs += "\xF0\x9F\x98\x80";
  EXPECT_EQ(standin::utf16Units(pairs), 150u);
  EXPECT_EQ(social.chatSend(1, object{{"t", 1}, {"m", pairs}}).status, 1);
  EXPECT_EQ(social.chatSend(1, object{{"t", 1}, {"m", pairs + "x"}}).message,
            value(standin::kErrorChatTooLong));
  std::string hans;
  for (int i = 0; i < 150; ++i) hans += "字";
  EXPECT_EQ(social.chatSend(1, object{{"t", 1}, {"m", hans}}).status, 1);
  EXPECT_EQ(social.chatSend(1, object{{"t", 1}, {"m", hans + "字"}}).message,
            value(standin::kErrorChatTooLong));
  // Control characters do not count: they are dropped.
  EXPECT_EQ(social.chatSend(1, object{{"t", 1}, {"m", hans + "\n\r"}}).status, 1);
}

// Every refusal answers "s" 0 with its code, pushes nothing and leaves the
// record and the lists as they were.
TEST_F(StandinSocialActionsTest, EveryRefusalHasItsCodeAndChangesNothing) {
  ASSERT_EQ(social.changeList(1, ListChange::AddFriend, object{{"pid", b}}).status, 1);
  ASSERT_EQ(social.changeList(2, ListChange::AddBlack, object{{"pid", c}}).status, 1);
  ASSERT_TRUE(social.sendMail(a, {standin::MailDraft{1, "信", value("内容"), "", {}}}));
  ASSERT_EQ(world.leave(3).status, 1);  // 阿丙 is off line
  taken();

  const std::string tooLong(151, 'x');
  struct Case {
    const char* what;
    std::uint64_t connection;
    std::string action;
    object data;
    int code;
  };
  const std::vector<Case> cases{
      {"not entered", 3, "chatSend", object{{"t", 1}, {"m", "hi"}}, standin::kErrorNotEntered},
      {"no channel", 1, "chatSend", object{{"m", "hi"}}, standin::kErrorBadRequest},
      {"the system channel", 1, "chatSend", object{{"t", 6}, {"m", "hi"}}, standin::kErrorBadRequest},
      {"no text", 1, "chatSend", object{{"t", 1}, {"m", 5}}, standin::kErrorBadRequest},
      {"spaces alone", 1, "chatSend", object{{"t", 1}, {"m", "   \n"}}, standin::kErrorBadRequest},
      {"too long", 1, "chatSend", object{{"t", 1}, {"m", tooLong}}, standin::kErrorChatTooLong},
      {"no guild", 1, "chatSend", object{{"t", 4}, {"m", "hi"}}, standin::kErrorNoGuild},
      {"no horn", 1, "chatSend", object{{"t", 3}, {"m", "hi"}}, standin::kErrorNoHorn},
      {"private without a partner", 1, "chatSend", object{{"t", 5}, {"m", "hi"}}, standin::kErrorNoPartner},
      {"private to oneself", 1, "chatSend", object{{"t", 5}, {"m", "hi"}, {"id", a}},
       standin::kErrorNoPartner},
      {"private off line", 1, "chatSend", object{{"t", 5}, {"m", "hi"}, {"id", c}},
       standin::kErrorPartnerOffline},
      {"private to nobody", 1, "chatSend", object{{"t", 5}, {"m", "hi"}, {"id", 5555}},
       standin::kErrorPartnerOffline},
      {"mail unknown", 1, "mailReceive", object{{"id", 77}}, standin::kErrorNoSuchMail},
      {"mail without id", 1, "mailReceive", object{}, standin::kErrorBadRequest},
      {"a page of no list", 1, "socialGetInfo", object{{"t", 4}, {"page", 1}}, standin::kErrorBadRequest},
      {"page 0", 1, "socialGetInfo", object{{"t", 1}, {"page", 0}}, standin::kErrorBadRequest},
      {"naming nobody", 1, "socialAddFriend", object{}, standin::kErrorBadRequest},
      {"oneself", 1, "socialAddFriend", object{{"pid", a}}, standin::kErrorListsSelf},
      {"oneself by name", 1, "socialAddBlack", object{{"name", "阿甲"}}, standin::kErrorListsSelf},
      {"unknown", 1, "socialAddFriend", object{{"pid", 5555}}, standin::kErrorNoSuchPlayer},
      {"unknown by name", 1, "socialAddBlack", object{{"name", "无名"}}, standin::kErrorNoSuchPlayer},
      {"a friend twice", 1, "socialAddFriend", object{{"name", "阿乙"}}, standin::kErrorFriendAlready},
      {"blacklisted twice", 2, "socialAddBlack", object{{"pid", c}}, standin::kErrorBlacklistedAlready},
      {"no friend to delete", 1, "socialDelFriend", object{{"pid", c}}, standin::kErrorNotFriend},
      {"no one to take off", 1, "socialDelBlack", object{{"pid", b}}, standin::kErrorNotBlacklisted},
  };
  auto answer = [&](const Case& k) {
    if (k.action == "chatSend") return social.chatSend(k.connection, k.data);
    if (k.action == "mailReceive") return social.mailReceive(k.connection, k.data);
    if (k.action == "socialGetInfo") return social.socialGetInfo(k.connection, k.data);
    const ListChange change = k.action == "socialAddFriend"   ? ListChange::AddFriend
                              : k.action == "socialAddBlack"  ? ListChange::AddBlack
                              : k.action == "socialDelFriend" ? ListChange::DelFriend
                                                              : ListChange::DelBlack;
    return social.changeList(k.connection, change, k.data);
  };
  const object before = *world.enteredRecord(1);
  for (const Case& k : cases) {
    const Reply reply = answer(k);
    EXPECT_EQ(reply.status, 0) << k.what;
    EXPECT_EQ(reply.message, value(k.code)) << k.what;
    EXPECT_TRUE(taken().empty()) << k.what << ": nothing is pushed";
  }
  EXPECT_EQ(*world.enteredRecord(1), before);
  EXPECT_EQ(social.socialGetInfo(1, object{{"t", 1}, {"page", 1}}).data.at("rl").as_array().size(), 1u);
  EXPECT_EQ(social.socialGetInfo(2, object{{"t", 2}, {"page", 1}}).data.at("rl").as_array().size(), 1u);

  // A partner who keeps the sender on his blacklist does not hear him.
  ASSERT_EQ(social.changeList(1, ListChange::AddBlack, object{{"pid", b}}).status, 1);
  const Reply refused = social.chatSend(2, object{{"t", 5}, {"m", "hi"}, {"id", a}});
  EXPECT_EQ(refused.message, value(standin::kErrorPartnerRefuses));
  EXPECT_TRUE(chatHeard().empty());
}

TEST_F(StandinSocialActionsTest, MailsArriveAndTheirGoodsGoIntoTheBag) {
  const std::vector<standin::MailDraft> welcome = SocialActions::welcomeMails();
  ASSERT_EQ(welcome.size(), 3u);
  ASSERT_TRUE(social.sendMail(a, welcome));
  EXPECT_FALSE(social.sendMail(5555, welcome)) << "no such character";

  // Pushed to the character alone: the three mails and the two waiting entries.
  std::vector<standintest::Pushed> pushed = taken();
  ASSERT_EQ(pushed.size(), 1u);
  EXPECT_EQ(pushed[0].connection, 1u);
  EXPECT_EQ(pushed[0].name, "mailPush");
  const array mails = pushed[0].data.at("mail").as_array();
  const array waiting = pushed[0].data.at("wait").as_array();
  ASSERT_EQ(mails.size(), 3u);
  ASSERT_EQ(waiting.size(), 2u);
  EXPECT_EQ(social.mail(1).data, value(mails)) << "the record keeps them";
  std::set<std::int64_t> ids;
  for (const value& m : mails) ids.insert(m.at("id").as_int64());
  EXPECT_EQ(ids.size(), 3u);
  EXPECT_EQ(mails[0].at("t"), 1);
  EXPECT_EQ(mails[0].at("wid"), 0);
  const object& gift = mails[2].as_object();
  EXPECT_EQ(gift.at("t"), 2);
  EXPECT_EQ(gift.at("wid"), waiting[1].at("id"));
  EXPECT_EQ(waiting[1].at("type"), 4);
  const value goods = boost::json::parse(waiting[1].at("items").as_string());
  EXPECT_EQ(goods.at(0), (object{{"t", "i"}, {"i", standin::kHornItemId}, {"c", 3}, {"tr", 0}}));

  // The gift's horns reach the bag and its waiting entry goes.
  const Reply collected = social.mailReceive(1, object{{"id", gift.at("id")}});
  ASSERT_EQ(collected.status, 1);
  EXPECT_EQ(collected.data.at("delWids"), array{gift.at("wid")});
  EXPECT_EQ(itemCount(1, standin::kHornItemId), 3);
  EXPECT_EQ(social.mail(1).data.as_array().size(), 2u);
  EXPECT_EQ(world.enteredRecord(1)->at("iwait").as_array().size(), 1u);
  // Once only.
  EXPECT_EQ(social.mailReceive(1, object{{"id", gift.at("id")}}).message, value(standin::kErrorNoSuchMail));
  EXPECT_EQ(itemCount(1, standin::kHornItemId), 3);

  // A message goes with nothing to take.
  const Reply read = social.mailReceive(1, object{{"id", mails[0].at("id")}});
  ASSERT_EQ(read.status, 1);
  EXPECT_EQ(read.data, value(object{}));

  // New mails never take a deleted mail's id.
  ASSERT_TRUE(social.sendMail(a, {welcome[0]}));
  const std::int64_t next = taken().at(0).data.at("mail").at(0).at("id").as_int64();
  EXPECT_FALSE(ids.contains(next));

  // A mail for a character off line waits in its record, unpushed.
  ASSERT_EQ(world.leave(2).status, 1);
  taken();
  ASSERT_TRUE(social.sendMail(b, {welcome[1]}));
  EXPECT_TRUE(taken().empty());
  ASSERT_EQ(world.enter(2, object{{"id", b}}).status, 1);
  EXPECT_EQ(social.mail(2).data.as_array().size(), 1u);
}

// A reward mail whose goods would overfill the bag is refused as a full
// bag, and the mail and its goods wait; with room for them it is taken.
TEST_F(StandinSocialActionsTest, AMailWhoseGoodsOverfillTheBagStays) {
  // The gift mail brings horns and item 101: two new stacks.
  const auto fill = [this](std::int64_t free) {
    ASSERT_TRUE(world.editRecord(a, [free](object& r) {
      array& items = standin::jsonList(standin::jsonObject(r, "ilist"), "item");
      std::int64_t iid = 5000;
      while (standin::bagCapacity(r) - standin::bagEntriesInUse(r) > free) {
        items.push_back(object{{"id", 1000 + iid}, {"iid", iid}, {"count", 1}, {"isTrade", 0}});
        ++iid;
      }
    }));
  };
  fill(1);
  ASSERT_TRUE(social.sendMail(a, SocialActions::welcomeMails()));
  const value gift = social.mail(1).data.at(2);
  ASSERT_EQ(gift.at("t"), 2);
  const object before = *world.enteredRecord(1);
  taken();
  const Reply refused = social.mailReceive(1, object{{"id", gift.at("id")}});
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.message, value(standin::kErrorBagFull));
  EXPECT_EQ(*world.enteredRecord(1), before) << "the mail and its goods wait";
  EXPECT_TRUE(taken().empty());

  // One filler stack sold: room for both.
  ASSERT_TRUE(world.editRecord(a, [](object& r) {
    array& items = r["ilist"].as_object()["item"].as_array();
    items.erase(std::find_if(items.begin(), items.end(), [](const value& v) {
      return standin::jsonField(v.as_object(), "iid") == 5000;
    }));
  }));
  const Reply collected = social.mailReceive(1, object{{"id", gift.at("id")}});
  ASSERT_EQ(collected.status, 1);
  const object after = *world.enteredRecord(1);
  EXPECT_EQ(standin::bagEntriesInUse(after), standin::bagCapacity(after));
  EXPECT_EQ(itemCount(1, standin::kHornItemId), 3);
}

TEST_F(StandinSocialActionsTest, ListsMoveBetweenFriendsAndBlacklistAndPageByFifteen) {
  // By id and by name; the add answers the member record.
  const Reply added = social.changeList(1, ListChange::AddFriend, object{{"name", "阿乙"}});
  ASSERT_EQ(added.status, 1);
  EXPECT_EQ(added.data, value(object{{"id", b}, {"rid", 3}, {"name", "阿乙"}, {"level", 1}, {"st", 1}}));
  ASSERT_EQ(social.changeList(1, ListChange::AddFriend, object{{"pid", walker.id}}).status, 1);
  ASSERT_EQ(world.leave(3).status, 1);
  ASSERT_EQ(social.changeList(1, ListChange::AddFriend, object{{"pid", c}}).status, 1);
  auto page = [&](int type, int number) {
    return social.socialGetInfo(1, object{{"t", type}, {"page", number}}).data.at("rl").as_array();
  };
  array friends = page(1, 1);
  ASSERT_EQ(friends.size(), 3u);
  EXPECT_EQ(friends[0].at("id"), b);
  EXPECT_EQ(friends[1].at("name").as_string(), walker.name);
  EXPECT_EQ(friends[1].at("st"), 1);
  EXPECT_EQ(friends[2].at("st"), 0) << "off line";
  EXPECT_TRUE(page(1, 2).empty());

  // Blacklisting a friend takes him off the friends, and back.
  ASSERT_EQ(social.changeList(1, ListChange::AddBlack, object{{"pid", b}}).status, 1);
  EXPECT_EQ(page(1, 1).size(), 2u);
  EXPECT_EQ(page(2, 1).at(0).at("id"), b);
  ASSERT_EQ(social.changeList(1, ListChange::AddFriend, object{{"pid", b}}).status, 1);
  EXPECT_TRUE(page(2, 1).empty());
  EXPECT_EQ(page(1, 1).back().at("id"), b) << "added again: last";

  // A simulated friend who has gone is still listed, off line, and deleted.
  ASSERT_TRUE(world.removeSimulated(walker.id));
  EXPECT_EQ(page(1, 1).at(0).at("st"), 0);
  EXPECT_EQ(social.changeList(1, ListChange::DelFriend, object{{"pid", walker.id}}).status, 1);
  EXPECT_EQ(page(1, 1).size(), 2u);

  // Strangers: the players on line on neither list, not oneself, 15 a page.
  for (std::int64_t n = 0; n < 20; ++n) {
    ASSERT_TRUE(world.putSimulated(
        SimulatedPlayer{910000 + n, "行人" + std::to_string(n), 5, 2, 0, 0, 1, Tile{20, 17}, 0, ""}));
  }
  array strangers = page(3, 1);
  ASSERT_EQ(strangers.size(), 15u);
  for (const value& s : strangers) EXPECT_GE(s.at("id").as_int64(), 910000);
  EXPECT_EQ(page(3, 2).size(), 5u);
  EXPECT_TRUE(page(3, 3).empty());
  ASSERT_EQ(social.changeList(1, ListChange::DelFriend, object{{"pid", b}}).status, 1);
  EXPECT_EQ(page(3, 1).at(0).at("id"), b) << "no longer a friend: a stranger again";
}

TEST(StandinSimulatedChatTest, TheSameSeedSaysTheSameLinesWithFacesAndHorns) {
  auto lines = [](std::uint32_t seed) {
    standintest::WorldBench town;
    standin::SimulatedPlayers players(town.world, 1, 4, seed);
    std::vector<std::string> said;
    players.setChatSink([&](int channel, const std::string& text, const std::string& sender) {
      said.push_back(std::to_string(channel) + " " + sender + " " + text);
    });
    players.chat();
    EXPECT_TRUE(said.empty()) << "nobody is there yet";
    for (int i = 0; i < 4; ++i) players.turn();
    for (int i = 0; i < 60; ++i) players.chat();
    return said;
  };
  const std::vector<std::string> said = lines(7);
  ASSERT_EQ(said.size(), 60u);
  EXPECT_EQ(lines(7), said);
  EXPECT_NE(lines(8), said);
  int horns = 0;
  for (const std::string& line : said) {
    horns += line.starts_with("3 ");
    EXPECT_TRUE(line.starts_with("1 ") || line.starts_with("3 ")) << line;
    const std::size_t face = line.rfind("{!");
    ASSERT_NE(face, std::string::npos) << line;
    const int number = std::stoi(line.substr(face + 2, 2));
    EXPECT_TRUE(number >= 1 && number <= 36) << line;
    EXPECT_EQ(line.substr(face + 4), "}") << line;
  }
  EXPECT_GT(horns, 0);
  EXPECT_LT(horns, 30);
}

}  // namespace
