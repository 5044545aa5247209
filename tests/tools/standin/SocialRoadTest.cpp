// Two players on the stand-in's game link, each on a connection of his own:
// the welcome mail in the first record, chat both ways on the world, the
// private channel and the horn (the markup characters the client drops
// dropped, the horn's cost pushed to the sender as "update"), a
// friend added and the other met among the players on line, and a reward
// mail collected into the bag, the record then as the next "init" tells it.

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
#include "tools/standin/Servers.h"
#include "tools/standin/SocialActions.h"

namespace {

using boost::json::array;
using boost::json::object;
using boost::json::value;

using standintest::PlayerLink;

TEST(StandinSocialRoadTest, TwoPlayersChatBefriendAndCollectTheirMail) {
  standin::ServersOptions options;
  options.welcomeMail = true;
  options.sittingPush = std::chrono::milliseconds(0);
  standin::Servers servers(options);
  servers.game().keepRequests(0);

  PlayerLink a(servers, "a", "阿甲");
  // The welcome mail comes in the first entry's record, its gifts waiting
  // there too; no push, which the client would not hear before its game
  // starts.
  std::optional<value> init = a.take("init");
  ASSERT_TRUE(init);
  const array mails = init->at("mail").as_array();
  ASSERT_EQ(mails.size(), 3u);
  EXPECT_EQ(init->at("iwait").as_array().size(), 2u);
  for (const value& mail : mails) {
    if (mail.at("wid") == 0) continue;
    const array& waiting = init->at("iwait").as_array();
    EXPECT_TRUE(std::any_of(waiting.begin(), waiting.end(), [&](const value& w) {
      return w.at("id") == mail.at("wid") && w.at("type") == 4;
    })) << boost::json::serialize(mail);
  }
  EXPECT_EQ(a.count("mailPush"), 0u) << "the pushes before the reply to \"enter\" are all read";

  PlayerLink b(servers, "b", "阿乙");
  std::optional<value> bInit = b.take("init");
  ASSERT_TRUE(bInit);
  EXPECT_EQ(bInit->at("mail").as_array().size(), 3u);
  b.pushes.clear();
  a.pushes.clear();

  // The world: both hear it, the sender too, face and all.
  ASSERT_EQ(a.ask("chatSend", object{{"t", 1}, {"m", "大家好{!03}"}}).at("s"), 1);
  const value hello = array{value(array{1, "大家好{!03}", "阿甲"})};
  EXPECT_EQ(a.take("chatMsg"), hello);
  EXPECT_EQ(b.take("chatMsg"), hello);

  // Private and marked up, relayed to the partner alone without the markup
  // characters the client drops before it sends.
  const std::string marked = "|#ff0000#30#0#PRA::1(2|^x*";
  ASSERT_EQ(b.ask("chatSend", object{{"t", 5}, {"m", marked}, {"id", a.id}}).at("s"), 1);
  EXPECT_EQ(a.take("chatMsg"), value(array{value(array{5, "ff0000300PRA1(2^x", "阿乙"})}));
  ASSERT_EQ(a.ask("chatSend", object{{"t", 5}, {"m", "收到"}, {"id", b.id}}).at("s"), 1);
  EXPECT_EQ(b.take("chatMsg"), value(array{value(array{5, "收到", "阿甲"})}));
  // A reply to a later request of each comes after every push made before it.
  ASSERT_EQ(a.ask("mail", object{}).at("s"), 1);
  ASSERT_EQ(b.ask("mail", object{}).at("s"), 1);
  const std::vector<std::string> aPending = a.pending();
  const std::vector<std::string> bPending = b.pending();
  EXPECT_EQ(std::count(aPending.begin(), aPending.end(), "chatMsg"), 0) << "no echo of a private line";
  EXPECT_EQ(std::count(bPending.begin(), bPending.end(), "chatMsg"), 0);

  // A friend request: 阿乙 adds 阿甲, whom he met among the players on line.
  const array online = b.ask("socialGetInfo", object{{"t", 3}, {"page", 1}}).at("d").at("rl").as_array();
  ASSERT_EQ(online.size(), 1u);
  EXPECT_EQ(online[0].at("name"), "阿甲");
  const object added = b.ask("socialAddFriend", object{{"pid", a.id}});
  ASSERT_EQ(added.at("s"), 1);
  EXPECT_EQ(added.at("d"),
            value(object{{"id", a.id}, {"rid", 2}, {"name", "阿甲"}, {"level", 1}, {"st", 1}}));
  EXPECT_EQ(b.ask("socialGetInfo", object{{"t", 1}, {"page", 1}}).at("d").at("rl"),
            value(array{added.at("d")}));
  EXPECT_TRUE(b.ask("socialGetInfo", object{{"t", 3}, {"page", 1}}).at("d").at("rl").as_array().empty());
  EXPECT_EQ(b.ask("socialAddFriend", object{{"name", "阿甲"}}).at("m"), standin::kErrorFriendAlready);

  // The gift's horns into the bag; then a horn line for everyone.
  const auto gift =
      std::find_if(mails.begin(), mails.end(), [](const value& m) { return m.at("content") == 3; });
  ASSERT_NE(gift, mails.end());
  EXPECT_EQ(a.ask("chatSend", object{{"t", 3}, {"m", "喇叭"}}).at("m"), standin::kErrorNoHorn);
  const object collected = a.ask("mailReceive", object{{"id", gift->at("id")}});
  ASSERT_EQ(collected.at("s"), 1);
  EXPECT_EQ(collected.at("d").at("delWids"), value(array{gift->at("wid")}));
  ASSERT_EQ(a.ask("chatSend", object{{"t", 3}, {"m", "喇叭"}}).at("s"), 1);
  EXPECT_EQ(b.take("chatMsg"), value(array{value(array{3, "喇叭", "阿甲"})}));
  // The horn it cost reaches the sender's bag by the "update" push.
  const std::optional<value> spent = a.take("update");
  ASSERT_TRUE(spent);
  EXPECT_EQ(spent->at("item").at(0).at("iid"), standin::kHornItemId);
  EXPECT_EQ(spent->at("item").at(0).at("count"), 2);
  EXPECT_FALSE(b.count("update")) << "the listeners' bags are not told";

  // What the link said the record holds, the next "init" holds.
  const object now = a.ask("init", object{});
  const value left = a.ask("mail", object{}).at("d");
  EXPECT_EQ(left.as_array().size(), 2u);
  EXPECT_EQ(now.at("d").at("mail"), left);
  std::int64_t horns = 0;
  for (const value& s : now.at("d").at("ilist").at("item").as_array()) {
    if (s.at("iid") == standin::kHornItemId) horns += s.at("count").as_int64();
  }
  EXPECT_EQ(horns, 2);
  const auto stillWaiting = now.at("d").at("iwait").as_array();
  EXPECT_TRUE(std::none_of(stillWaiting.begin(), stillWaiting.end(),
                           [&](const value& w) { return w.at("id") == gift->at("wid"); }));

  // The welcome comes with the first entry alone.
  b.pushes.clear();
  ASSERT_EQ(b.ask("leave", object{}).at("s"), 1);
  ASSERT_EQ(b.ask("enter", object{{"id", b.id}}).at("s"), 1);
  ASSERT_TRUE(b.take("init"));
  ASSERT_EQ(b.ask("mail", object{}).at("d").as_array().size(), 3u);
  const std::vector<std::string> again = b.pending();
  EXPECT_EQ(std::count(again.begin(), again.end(), "mailPush"), 0);
}

}  // namespace
