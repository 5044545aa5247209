// The connection and the login sequence against the stand-in servers, over
// real sockets on 127.0.0.1: the login endpoint that answers "loginSNS" with
// the address of the game endpoint, and the game endpoint with its in-memory
// accounts and characters.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/World.h"

namespace gamelinktest {
namespace {

constexpr double kBound = 10.0;  // seconds any awaited step may take before the test fails

const char* const kWatched[] = {
    kConnPost_login.data(),           kConnPost_playerList.data(), kConnPost_start.data(),
    kConnPost_enter.data(),           kConnPost_InGame_New.data(), kConnPost_CreateRoleError.data(),
    kConnPost_connect_timeout.data(), kConnPost_disconnect.data(), kConnPost_writeDataSecurity.data(),
    kConnPost_enterError.data()};

// Notes each notification with the link's state when it came.
class Watcher : public platform::Object {
 public:
  struct Note {
    std::string name;
    Value object;
    int state;
  };
  std::vector<Note> notes;

  void onNote(const platform::Notification& note) {
    notes.push_back({note.name, note.value, GameConnection::share().actionType()});
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& note : notes) out.push_back(note.name);
    return out;
  }
  int count(std::string_view name) const {
    return static_cast<int>(std::count_if(notes.begin(), notes.end(), [&](const auto& n) { return n.name == name; }));
  }
};

class GameLoginTest : public ::testing::Test {
 public:
  void SetUp() override {
    GameConnection::stopAll();
    login.keepRequests();
    game.keepRequests();
    world.serveLogin(login, "127.0.0.1", game.port());
    world.serveGame(game);
    useServer(Dict{{"id", 1}, {"host", "127.0.0.1"}, {"port", login.port()}, {"status", 1}});
    for (const char* name : kWatched) GameConnection::addPost(name, watcher.get(), VX_SEL(Watcher::onNote));
    link().setStateObserver([this](int state) { states.push_back(state); });
  }
  void TearDown() override {
    GameConnection::removePostTarget(watcher.get());
    GameConnection::stopAll();
    link().setStateObserver(nullptr);
    link().setServerInfo({});
    link().setCurrentServerId(0);
  }

  static GameConnection& link() { return GameConnection::share(); }

  static void useServer(Dict entry) {
    link().setServerInfo(Dict{{"current", 1}, {"servers", platform::List{Value(std::move(entry))}}});
    link().setCurrentServerId(1);
  }

  // Turns the loop until `name` has been posted `times` times.
  bool waitFor(std::string_view name, int times = 1) {
    return platform::RunLoop::main().runUntil(
        [&] { return watcher->count(name) >= times; },
        kBound);
  }
  // A few more turns, for reports that must not come.
  void settle() {
    for (int i = 0; i < 20; ++i) {
      platform::RunLoop::main().runUntil([] { return false; }, 0.005);
    }
  }

  void signIn(const std::string& sid = "player-1") {
    link().loginSNSUser(Dict{{"SNSID", 8}, {"sid", sid}, {"session", "session-1"}, {"isLogined", true}});
    ASSERT_TRUE(waitFor(kConnPost_login)) << ::testing::PrintToString(watcher->names());
  }
  void enterNew(const std::string& name, int roleId) {
    int entered = watcher->count(kConnPost_enter);
    link().newPlayer(name, roleId);
    ASSERT_TRUE(waitFor(kConnPost_enter, entered + 1)) << ::testing::PrintToString(watcher->names());
  }
  // "loginSNS" answers this game address.
  void serveGameAt(const std::string& host, std::int64_t port) {
    login.onAction("loginSNS", [host, port](auto&, auto&) {
      return std::optional<standin::Reply>(standin::Reply{
          1, std::nullopt, boost::json::object{{"uid", 1}, {"key", "k"}, {"ip", host}, {"port", port}, {"time", 1}}});
    });
  }
  std::vector<std::string> actionsOn(const standin::GameEndpoint& endpoint) const {
    std::vector<std::string> out;
    for (const auto& request : endpoint.received()) out.push_back(request.action);
    return out;
  }

  standin::World world;
  standin::GameEndpoint login;
  standin::GameEndpoint game;
  Ref<Watcher> watcher = make<Watcher>();
  std::vector<int> states;  // every change of the link state
};

TEST_F(GameLoginTest, SignsInCreatesAndEntersACharacter) {
  signIn();
  link().getPlayers();
  ASSERT_TRUE(waitFor(kConnPost_playerList));
  EXPECT_TRUE(watcher->notes.back().object.is_array());
  EXPECT_TRUE(watcher->notes.back().object.as_array().empty());

  // The name goes in a parameter dictionary, whole (a name holding the
  // parameter text's separators reaches the link whole too, as
  // GameConnectionRequestTest shows, but the server refuses it, as the client
  // does before sending).
  enterNew("小明", 3);
  EXPECT_EQ(link().actionType(), GameConnection::kStateInGame);
  EXPECT_EQ(states, (std::vector<int>{101, 102, 201, 202, 301}));
  EXPECT_EQ(watcher->names(), (std::vector<std::string>{"ConnPost_login", "ConnPost_playerList", "ConnPost_start",
                                                        "ConnPost_enter"}));
  const auto& started = watcher->notes[2];
  EXPECT_EQ(started.state, GameConnection::kStateLoggedIn);
  boost::json::array characters = world.playersOf("8", "player-1");
  ASSERT_EQ(characters.size(), 1u);
  EXPECT_EQ(characters[0].at("name"), "小明");
  EXPECT_EQ(characters[0].at("rid"), 3);
  EXPECT_EQ(platform::intValue(started.object), characters[0].at("id").as_int64());
  EXPECT_EQ(link().currentPlayerId(), characters[0].at("id").as_int64());

  // "loginSNS" went to the chosen server only, "login1" to the game address only.
  EXPECT_EQ(actionsOn(login), (std::vector<std::string>{"loginSNS"}));
  EXPECT_EQ(actionsOn(game), (std::vector<std::string>{"login1", "players", "new", "enter"}));
  const boost::json::object sns = login.received()[0].data;
  EXPECT_EQ(sns.at("t"), 8);
  EXPECT_EQ(sns.at("sid"), "player-1");
  EXPECT_EQ(sns.at("session"), "session-1");
  for (const char* key : {"UDID", "DT", "MAC", "DEV", "VER"}) {
    EXPECT_TRUE(sns.contains(key) && sns.at(key).is_string()) << key;
  }
  EXPECT_GT(link().server_time(), 0);

  // A reply whose caller has gone is posted instead.
  Ref<Recorder> caller = make<Recorder>();
  GameConnection::request("players", std::string_view(), caller.get(), VX_SEL(Recorder::didReply));
  GameConnection::freeRequest(caller.get());
  ASSERT_TRUE(waitFor(kConnPost_writeDataSecurity));
  EXPECT_TRUE(caller->replies.empty());
}

TEST_F(GameLoginTest, ALostLinkIsReportedOnceInGame) {
  signIn();
  enterNew("阿强", 2);
  game.onAction("silence", [](auto&, auto&) { return std::optional<standin::Reply>(); });
  Ref<Recorder> caller = make<Recorder>();
  GameConnection::request("silence", std::string_view(), caller.get(), VX_SEL(Recorder::didReply));
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return game.received().size() == 4; }, kBound));
  game.dropAll();  // the socket reports the error closing, then the closing
  ASSERT_TRUE(waitFor(kConnPost_disconnect));
  settle();
  EXPECT_EQ(watcher->count(kConnPost_disconnect), 1);
  EXPECT_EQ(watcher->count(kConnPost_connect_timeout), 0);
  EXPECT_EQ(link().actionType(), GameConnection::kStateIdle);
  EXPECT_FALSE(link().isConnection());
  // The request the lost connection owed got the failure reply, once; the
  // push listener stays.
  ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
  EXPECT_EQ(GameConnectionRequest::liveRequests()[0]->tag(), GameConnectionRequest::kPushTag);
  ASSERT_EQ(caller->replies.size(), 1u);
  EXPECT_EQ(caller->replies[0].first, GameConnectionRequest::failureReply());
  EXPECT_EQ(watcher->count(kConnPost_enterError), 0);
}

TEST_F(GameLoginTest, ANewCharacterInGameLeavesFirst) {
  signIn();
  enterNew("阿甲", 1);
  int firstId = link().currentPlayerId();
  game.delayAction("leave", std::chrono::milliseconds(50));
  link().newPlayer("阿乙", 2);
  EXPECT_EQ(watcher->count(kConnPost_InGame_New), 1);
  ASSERT_TRUE(waitFor(kConnPost_enter, 2));
  EXPECT_EQ(actionsOn(game), (std::vector<std::string>{"login1", "new", "enter", "leave", "new", "enter"}));
  EXPECT_NE(link().currentPlayerId(), firstId);
  EXPECT_EQ(link().actionType(), GameConnection::kStateInGame);

  // Switching back leaves first too: "ConnPost_start" comes only after "leave" succeeded.
  int starts = watcher->count(kConnPost_start);
  link().enterPlayer(firstId);
  EXPECT_EQ(watcher->count(kConnPost_start), starts);
  ASSERT_TRUE(waitFor(kConnPost_enter, 3));
  EXPECT_EQ(watcher->count(kConnPost_start), starts + 1);
  EXPECT_EQ(platform::intValue(watcher->notes[watcher->notes.size() - 2].object), firstId);
  EXPECT_EQ(actionsOn(game).back(), "enter");
  EXPECT_EQ(actionsOn(game)[actionsOn(game).size() - 2], "leave");
}

TEST_F(GameLoginTest, ARefusedCharacterIsPostedWithTheReply) {
  signIn();
  link().newPlayer("", 1);
  ASSERT_TRUE(waitFor(kConnPost_CreateRoleError));
  const Value& reply = watcher->notes.back().object;
  EXPECT_EQ(platform::intValue(platform::get(reply, "s")), 0);
  EXPECT_FALSE(platform::stringValue(platform::get(reply, "m")).empty());
  EXPECT_EQ(link().actionType(), GameConnection::kStateLoggedIn);
}

TEST_F(GameLoginTest, LogoutReachesTheServerAndClosesTheLink) {
  signIn();
  enterNew("阿丙", 4);
  link().logout();
  EXPECT_EQ(link().actionType(), GameConnection::kStateIdle);
  EXPECT_EQ(link().currentPlayerId(), 0);
  EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return game.received().size() == 4; }, kBound));
  EXPECT_EQ(actionsOn(game), (std::vector<std::string>{"login1", "new", "enter", "logout"}));
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return game.waitForConnections(0, {}); }, kBound));
  settle();
  EXPECT_EQ(watcher->count(kConnPost_disconnect), 0);  // a stopped link reports nothing
}

// Every way the sign-in can fail ends idle with "ConnPost_connect_timeout", once.
TEST_F(GameLoginTest, FailedSignInsEndInATimeout) {
  struct Case {
    const char* what;
    std::function<void(GameLoginTest&)> arrange;
  };
  const Case cases[] = {
      {"loginSNS refused", [](GameLoginTest& t) { t.login.onAction("loginSNS", [](auto&, auto&) {
         return std::optional<standin::Reply>(standin::Reply{0, boost::json::value("no")});
       }); }},
      {"login1 refused", [](GameLoginTest& t) { t.game.onAction("login1", [](auto&, auto&) {
         return std::optional<standin::Reply>(standin::Reply{0});
       }); }},
      {"the login endpoint drops the link", [](GameLoginTest& t) { t.login.onAction("loginSNS", [&t](auto&, auto&) {
         t.login.dropAll();
         return std::optional<standin::Reply>();
       }); }},
      {"no game host", [](GameLoginTest& t) { t.serveGameAt("", 1234); }},
      {"game port 0", [](GameLoginTest& t) { t.serveGameAt("127.0.0.1", 0); }},
      // Cut to 16 bits, this port would be the game endpoint's, which here lets anyone in.
      {"game port past 65535", [](GameLoginTest& t) {
         t.serveGameAt("127.0.0.1", 65536 + t.game.port());
         t.game.onAction("login1", [](auto&, auto&) { return std::optional<standin::Reply>(standin::Reply{}); });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    watcher->notes.clear();
    c.arrange(*this);
    link().loginSNSUser(Dict{{"SNSID", 8}, {"sid", "p"}, {"session", "s"}});
    ASSERT_TRUE(waitFor(kConnPost_connect_timeout));
    settle();
    EXPECT_EQ(watcher->names(), (std::vector<std::string>{"ConnPost_connect_timeout"}));
    EXPECT_EQ(link().actionType(), GameConnection::kStateIdle);
  }
}

// The first connection closing with an error once "loginSNS" has succeeded
// (state 102) makes two reports, the error and then the closing: the second
// connection starts once, when the socket has closed.
TEST_F(GameLoginTest, AnErrorClosingAfterLoginSNSStartsTheSecondConnectionOnce) {
  int errorReports = 0;
  link().setStateObserver([this, &errorReports](int state) {
    states.push_back(state);
    if (state == GameConnection::kStateLoginSNSDone && errorReports++ == 0) {
      link().socketDidDisconnect(link().linkSocket(), false);
      EXPECT_EQ(link().actionType(), GameConnection::kStateLoginSNSDone) << "not before the socket has closed";
    }
  });
  signIn();
  settle();
  EXPECT_EQ(errorReports, 1);
  EXPECT_EQ(states, (std::vector<int>{101, 102, 201, 202}));
  EXPECT_EQ(watcher->names(), (std::vector<std::string>{"ConnPost_login"}));
  EXPECT_EQ(actionsOn(game), (std::vector<std::string>{"login1"}));
  EXPECT_TRUE(game.waitForConnections(1));
  EXPECT_EQ(link().actionType(), GameConnection::kStateLoggedIn);
}

TEST_F(GameLoginTest, AServerWithoutHostTimesOutAtOnce) {
  useServer(Dict{{"id", 1}, {"port", login.port()}});
  link().loginSNSUser(Dict{{"SNSID", 8}, {"sid", "p"}, {"session", "s"}});
  EXPECT_EQ(watcher->names(), (std::vector<std::string>{"ConnPost_connect_timeout"}));
  EXPECT_EQ(link().actionType(), GameConnection::kStateIdle);
}

TEST_F(GameLoginTest, ALocalLoginConnectsAndSendsNothing) {
  link().loginLocalUser();
  EXPECT_EQ(link().loginType(), 0);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return link().isConnection(); }, kBound));
  settle();
  EXPECT_TRUE(login.received().empty());
  EXPECT_EQ(link().actionType(), GameConnection::kStateLoginSNS);
}

}  // namespace
}  // namespace gamelinktest
