// The stand-in's accounts and characters, through its actions.

#include <gtest/gtest.h>

#include <boost/json/serialize.hpp>

#include "tools/standin/World.h"

#include "tests/tools/standin/StandinWorldFixture.h"

namespace {

using boost::json::object;
using standin::Reply;
using standin::World;

using standintest::ask;

// Calls the actions of a World with JSON objects and checks the replies, where status 1 means
// accepted and 0 refused. The usual path is a channel sign-in that yields a uid and a key, a login
// that ties a connection number to that account, then creating, entering and leaving characters.
// Two tests take the same path over real links, through endpoints and clients. Results are read
// through the connection while its session lasts, and through playersOf, by channel and user, once
// it has ended.
constexpr std::uint64_t kConnection = 7;


// gtest builds a new fixture for each test, so accounts, taken names and sessions never carry over
// from one test to another.
class StandinWorldTest : public ::testing::Test {
 protected:
  // Signs the channel user in and logs the connection in.
  void logIn(const std::string& sid, std::uint64_t connection = kConnection) {
    standintest::signIn(world, sid, connection);
  }
  // Needs a connection that is already logged in. A refusal is recorded as a failure but does not
  // stop the test: the caller then gets id 0.
  std::int64_t create(const std::string& name, std::uint64_t connection = kConnection) {
    Reply reply = world.create(connection, object{{"name", name}, {"rid", 2}});
    EXPECT_EQ(reply.status, 1) << name;
    return reply.status == 1 ? reply.data.as_object().at("id").as_int64() : 0;
  }

  World world;
};

TEST_F(StandinWorldTest, SignInGivesOneAccountPerChannelUserAndAFreshKeyEachTime) {
  Reply first = world.loginSNS(object{{"t", 8}, {"sid", "u"}, {"session", "s"}}, "h", 1);
  // The channel comes as a string here and as a number above; both must lead to the same account.
  Reply again = world.loginSNS(object{{"t", "8"}, {"sid", "u"}, {"session", "s"}}, "h", 1);
  Reply other = world.loginSNS(object{{"t", 8}, {"sid", "v"}, {"session", "s"}}, "h", 1);
  EXPECT_EQ(first.data.at("uid"), again.data.at("uid"));
  EXPECT_NE(first.data.at("uid"), other.data.at("uid"));
  EXPECT_NE(first.data.at("key"), again.data.at("key"));
  EXPECT_EQ(first.data.at("key").as_string().size(), 16u);
  // The reply names the game endpoint it was given, and the time.
  const object named = standintest::channelSignIn(world, "w", 9000);
  EXPECT_EQ(named.at("ip"), "127.0.0.1");
  EXPECT_EQ(named.at("port"), 9000);
  EXPECT_GT(named.at("time").as_int64(), 0);

  // Only the latest key logs in.
  EXPECT_EQ(world.login1(1, object{{"user", first.data.at("uid")}, {"key", first.data.at("key")}}).status, 0);
  // The stale key is tried first, so this also shows that a failed attempt leaves the current key
  // usable.
  EXPECT_EQ(world.login1(1, object{{"user", again.data.at("uid")}, {"key", again.data.at("key")}}).status, 1);

  // Each object breaks one thing: no channel, an empty sid, a sid that is a number, no session.
  for (const object& bad : {object{{"sid", "u"}, {"session", "s"}}, object{{"t", 8}, {"sid", ""}, {"session", "s"}},
                            object{{"t", 8}, {"sid", 5}, {"session", "s"}}, object{{"t", 8}, {"sid", "u"}}}) {
    EXPECT_EQ(world.loginSNS(bad, "h", 1).status, 0) << boost::json::serialize(bad);
  }
  EXPECT_EQ(world.login1(1, object{{"user", 99999}, {"key", ""}}).status, 0);
}

TEST_F(StandinWorldTest, ActionsNeedALoggedInConnection) {
  EXPECT_EQ(world.players(kConnection).status, 0);
  EXPECT_EQ(world.create(kConnection, object{{"name", "阿甲"}, {"rid", 1}}).status, 0);
  EXPECT_EQ(world.enter(kConnection, object{{"id", 101}}).status, 0);
  EXPECT_EQ(world.leave(kConnection).status, 0);
  logIn("u");
  EXPECT_EQ(world.players(kConnection + 1).status, 0);  // another connection is not logged in
  EXPECT_EQ(world.players(kConnection).status, 1);
}

TEST_F(StandinWorldTest, CharactersAreCheckedAndKept) {
  logIn("u");
  std::int64_t first = create("张三");
  struct Case {
    object data;
    const char* why;
  };
  // The malformed and punctuation rows are 4 to 7 bytes long, between the refused 3 and the
  // accepted 15, so length does not explain their refusal. "李四" is never created, so the rows
  // using it fail for their role alone.
  const Case refused[] = {
      {object{{"name", ""}, {"rid", 1}}, "empty name"},
      {object{{"name", "abc"}, {"rid", 1}}, "3 bytes"},
      {object{{"name", "林动天下无双"}, {"rid", 1}}, "18 bytes"},
      {object{{"name", "abcdefghijklmnop"}, {"rid", 1}}, "16 bytes"},
      {object{{"name", "\xff\xfe\xfd\xfc"}, {"rid", 1}}, "not UTF-8"},
      {object{{"name", "ab\xc0\xaf"}, {"rid", 1}}, "an overlong form"},
      {object{{"name", "a\xed\xa0\x80"}, {"rid", 1}}, "a surrogate"},
      // What the client refuses: a field separator of the battle records, a
      // token of the markup names are shown in, a special character, a blank.
      {object{{"name", "甲:乙"}, {"rid", 1}}, "colon"},
      {object{{"name", "甲|乙"}, {"rid", 1}}, "bar"},
      {object{{"name", "甲=乙"}, {"rid", 1}}, "equals"},
      {object{{"name", "x{!1"}, {"rid", 1}}, "emoticon opener"},
      {object{{"name", "甲}"}, {"rid", 1}}, "closer"},
      {object{{"name", "#甲"}, {"rid", 1}}, "hash"},
      {object{{"name", "甲_乙"}, {"rid", 1}}, "underscore"},
      {object{{"name", "甲 乙"}, {"rid", 1}}, "blank"},
      {object{{"name", "张三"}, {"rid", 1}}, "taken"},
      {object{{"name", "李四"}}, "no role"},
      {object{{"name", "李四"}, {"rid", 0}}, "role 0"},
      {object{{"rid", 1}}, "no name"},
  };
  // Runs while the account holds one character. After the two accepted names below it would be
  // full at three, and each row would be refused for that reason as well, proving nothing about
  // names.
  for (const Case& c : refused) {
    Reply reply = world.create(kConnection, c.data);
    EXPECT_EQ(reply.status, 0) << c.why;
    EXPECT_TRUE(reply.message.has_value()) << c.why;
  }
  // 15 bytes, and the punctuation the client lets through.
  EXPECT_EQ(world.create(kConnection, object{{"name", "林动天下无"}, {"rid", 1}}).status, 1);
  // A lone "{" passes, while "{!" in the table above is refused: the pair counts, not the brace.
  EXPECT_EQ(world.create(kConnection, object{{"name", "a.b,c{d"}, {"rid", 1}}).status, 1);

  // Another account cannot take the name either, nor enter this account's character.
  logIn("v", kConnection + 1);
  // This account has no characters yet, so the limit of three cannot be the cause of the refusal.
  EXPECT_EQ(world.create(kConnection + 1, object{{"name", "张三"}, {"rid", 1}}).status, 0);
  EXPECT_EQ(world.enter(kConnection + 1, object{{"id", first}}).status, 0);

  boost::json::array players = world.playersOf("8", "u");
  // "张三" plus the two accepted names; a refused row that was stored anyway would show up here.
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0].at("name"), "张三");
  EXPECT_EQ(players[0].at("level"), 1);
  EXPECT_TRUE(world.playersOf("8", "nobody").empty());
}

TEST_F(StandinWorldTest, AnAccountHoldsAtMostThreeCharacters) {
  logIn("u");
  for (const char* name : {"阿甲", "阿乙", "阿丙"}) create(name);
  Reply fourth = world.create(kConnection, object{{"name", "阿丁"}, {"rid", 2}});
  EXPECT_EQ(fourth.status, 0);
  EXPECT_TRUE(fourth.message && fourth.message->is_string());
  EXPECT_EQ(world.playersOf("8", "u").size(), 3u);
  logIn("v", kConnection + 1);
  // Also shows that the refused fourth attempt did not reserve the name.
  create("阿丁", kConnection + 1);  // another account has room
}

// What each endpoint answers before a login: the login port only "loginSNS",
// the game port only "login1", whatever else a test scripted; once logged
// in, an action it does not know is refused as unknown.
TEST_F(StandinWorldTest, EachPortRefusesWhatItDoesNotServe) {
  // Both endpoints are locals, so they are destroyed before the fixture's world that serves them.
  standin::GameEndpoint login;
  standin::GameEndpoint game;
  world.serveLogin(login, "127.0.0.1", game.port());
  world.serveGame(game);
  // Answers with a default Reply, which arrives as status 1 once the connection is logged in.
  game.onAction("scripted", [](auto&, auto&) { return std::optional<Reply>(Reply{}); });
  standintest::Client atLogin(login.port());
  standintest::Client atGame(game.port());
  std::uint16_t tag = 0;
  for (const char* action : {"login1", "players", "new", "logout", "anything"}) {
    // Not const, because operator[] on a JSON object inserts null for a missing key; an absent
    // field then fails the comparison instead of throwing.
    object reply = ask(atLogin, ++tag, object{{"f", action}, {"d", object{}}});
    EXPECT_EQ(reply["s"], 0) << "login port, " << action;
    EXPECT_EQ(reply["m"], standin::kErrorUnknownAction) << "login port, " << action;
  }
  object sns = ask(atLogin, ++tag, object{{"f", "loginSNS"}, {"d", object{{"t", 8}, {"sid", "u"}, {"session", "s"}}}});
  ASSERT_EQ(sns["s"], 1);
  // Refers into sns, which must stay alive and unchanged while the uid and key are used below.
  const object& d = sns["d"].as_object();

  for (const char* action : {"players", "new", "enter", "init", "leave", "logout", "move", "scripted", "anything"}) {
    object reply = ask(atGame, ++tag, object{{"f", action}, {"d", object{{"id", 1}}}});
    EXPECT_EQ(reply["s"], 0) << "game port, " << action;
    EXPECT_TRUE(reply["m"].is_string()) << "game port, " << action;
  }
  // A wrong key neither logs the link in, as the next request shows, nor keeps the right key from
  // working on it afterwards.
  EXPECT_EQ(ask(atGame, ++tag, object{{"f", "login1"}, {"d", object{{"user", d.at("uid")}, {"key", "wrong"}}}})["s"], 0);
  EXPECT_EQ(ask(atGame, ++tag, object{{"f", "players"}})["s"], 0);
  EXPECT_EQ(ask(atGame, ++tag, object{{"f", "login1"}, {"d", object{{"user", d.at("uid")}, {"key", d.at("key")}}}})["s"], 1);
  for (const char* action : {"players", "scripted"}) {
    EXPECT_EQ(ask(atGame, ++tag, object{{"f", action}})["s"], 1) << "logged in, " << action;
  }
  // What it does not know stays refused, with its own code.
  object unknown = ask(atGame, ++tag, object{{"f", "anything"}});
  EXPECT_EQ(unknown["s"], 0);
  EXPECT_EQ(unknown["m"], standin::kErrorUnknownAction);
}

TEST_F(StandinWorldTest, EnteringAndLeaving) {
  logIn("u");
  std::int64_t a = create("阿甲");
  std::int64_t b = create("阿乙");
  EXPECT_EQ(world.enter(kConnection, object{{"id", 12345}}).status, 0);
  Reply entered = world.enter(kConnection, object{{"id", a}});
  ASSERT_EQ(entered.status, 1);
  EXPECT_EQ(entered.data.at("id"), a);
  EXPECT_EQ(world.enter(kConnection, object{{"id", b}}).status, 0);  // leave first
  EXPECT_EQ(world.players(kConnection).data.as_array()[0].at("tLogout"), 0);
  EXPECT_EQ(world.leave(kConnection).status, 1);
  EXPECT_GT(world.players(kConnection).data.as_array()[0].at("tLogout").as_int64(), 0);
  // The same id was refused while the first character was in, so only leaving made the difference.
  EXPECT_EQ(world.enter(kConnection, object{{"id", b}}).status, 1);

  EXPECT_EQ(world.logout(kConnection).status, 1);
  // Logging out with a character still entered stamps its leaving time. Index 1 is the second one
  // created.
  EXPECT_GT(world.playersOf("8", "u")[1].at("tLogout").as_int64(), 0);
  EXPECT_EQ(world.players(kConnection).status, 0);  // the session has ended
}

TEST_F(StandinWorldTest, TheReportedBattlePowerIsKeptForTheEnteredCharacter) {
  const object report{{"CBE", 750}, {"cbes", object{{"11", 300}, {"12", 450}}}};
  EXPECT_EQ(world.updateCBE(kConnection, report).status, 0);  // not logged in
  logIn("u");
  std::int64_t a = create("阿甲");
  EXPECT_EQ(world.updateCBE(kConnection, report).status, 0);  // nobody entered
  ASSERT_EQ(world.enter(kConnection, object{{"id", a}}).status, 1);
  // Two of these carry a valid CBE of 1, so the 0 checked after the loop shows that a refused
  // report stores nothing.
  for (const object& bad : {object{{"cbes", object{}}}, object{{"CBE", "x"}, {"cbes", object{}}},
                            object{{"CBE", 1}}, object{{"CBE", 1}, {"cbes", 3}}}) {
    EXPECT_EQ(world.updateCBE(kConnection, bad).status, 0) << boost::json::serialize(bad);
  }
  EXPECT_EQ(world.battlePowerOf(a), 0);
  Reply reply = world.updateCBE(kConnection, report);
  EXPECT_EQ(reply.status, 1);
  EXPECT_EQ(reply.data.at("CBE"), 750);
  EXPECT_EQ(world.battlePowerOf(a), 750);
  // An unknown id gives no value, unlike a known character without a report, which gives 0.
  EXPECT_EQ(world.battlePowerOf(99999), std::nullopt);
}

TEST_F(StandinWorldTest, AClosedConnectionEndsItsSession) {
  standin::GameEndpoint game;
  world.serveGame(game);
  {
    standintest::Client client(game.port());
    ASSERT_NE(standintest::logInOnLink(world, client, "u", game.port()), 0);
    ASSERT_NE(standintest::enterNewOnLink(client, "阿甲"), 0);
    ASSERT_TRUE(game.waitForRequests(3));
    EXPECT_EQ(world.playersOf("8", "u")[0].at("tLogout"), 0);
  }
  // The endpoint notices the closed link in its own time; reading the world before the count
  // reaches zero could still find tLogout at 0.
  ASSERT_TRUE(game.waitForConnections(0));
  EXPECT_GT(world.playersOf("8", "u")[0].at("tLogout").as_int64(), 0) << "left when the link closed";
  EXPECT_EQ(world.players(1).status, 0) << "the session has ended";
}

}  // namespace
