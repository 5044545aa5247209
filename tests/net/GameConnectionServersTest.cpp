/*
 * Checks how the shared GameConnection link fetches, deciphers, caches and answers questions about
 * the server list, and how it asks a game server for a player list. The fixture points the link's
 * web server setting at a loopback endpoint; a load then reports through posted notifications,
 * which a recorder collects while the test turns the main run loop. Player lists come back through
 * a target and selector instead. Because the link and the user defaults are shared by the tests,
 * each one begins and ends by resetting them, and loops over cases reset them again. The last test
 * needs no link and feeds bytes straight to the static decoders.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/json/parse.hpp>

#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/app/Device.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tools/standin/WebEndpoint.h"
#include "tools/standin/WebSite.h"

namespace gamelinktest {
namespace {

using platform::List;
using standin::WebAnswer;
using standin::WebEndpoint;

// A generous bound on the real time a fetch may take; never asserted.
constexpr double kWait = 10.0;

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t closedPort() {
  boost::asio::io_context io;
  // Port 0 makes the system choose a free port. The acceptor is closed by its destructor on
  // return, so a later connection to the returned number is refused rather than left waiting.
  boost::asio::ip::tcp::acceptor acceptor(
      io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

std::string version() { return platform::Device::current().bundleVersion(); }
// The flag picks between the two files a load may ask for: true gives the enciphered ".dat" list,
// false the plain one. Both paths depend on the bundle version, so an endpoint has to be set up
// with the same version the link reports.
std::string listPath(bool enciphered) { return standin::serverListPath(version(), enciphered); }

// Goes by the view's length, so zero bytes inside the text are copied too; the decoding cases
// depend on that.
Bytes bytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Receives player lists; counts the calls of every instance, so that a call
// to one that has gone would show.
class PlayersRecorder : public platform::Object {
 public:
  // Static so that it outlives the instances: a test can drop a recorder and still see whether it
  // was called. It has to be set back to 0 before each count.
  static inline int calls = 0;
  std::vector<Value> lists;

  // A failed request arrives here as a null value and is recorded like any other, so one failure
  // leaves a single null in the list, while no call leaves it empty.
  void didGetPlayers(const Value& players) {
    ++calls;
    lists.push_back(players);
  }
};

// The shared link starts each test without a list, its ids at 0, observed
// for both outcomes of a fetch, with the web server setting pointing at a
// stand-in web endpoint and the plain fallback on.
class GameConnectionServersTest : public ::testing::Test {
 protected:
  // The tests talk to 127.0.0.1 only, never through a proxy the environment names.
  static void SetUpTestSuite() { ::setenv("no_proxy", "127.0.0.1", 1); }

  void SetUp() override {
    ASSERT_FALSE(version().empty());
    resetLink();
    useWebServer(web_->url(""));
    defaults().setBool("GameServerListPlainFallback", true);
    // Both outcomes are observed so that a wait ends on whichever comes, and a wrong outcome shows
    // up as a wrong name instead of a timeout.
    for (auto name : {kConnPost_getServersInfo, kConnPost_getServersInfoError}) {
      GameConnection::addPost(name, recorder_.get(), VX_SEL(Recorder::onNote));
    }
  }
  void TearDown() override {
    // The observer is registered by raw pointer, so it is taken off here, before the fixture's
    // members are destroyed and the recorder's reference goes.
    GameConnection::removePostTarget(recorder_.get());
    defaults().removeObjectForKey("GameWebServer");
    defaults().removeObjectForKey("GameServerListPlainFallback");
    resetLink();
  }

  static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
  static GameConnection& link() { return GameConnection::share(); }
  // A null list is what the link treats as "not loaded". Without this, a list left from an earlier
  // case would make the next load post at once and fetch nothing.
  static void resetLink() {
    link().setServerInfo(Value());
    link().setCurrentServerId(0);
    link().setRecommendServerId(0);
  }
  static void useWebServer(const std::string& base) { defaults().setString("GameWebServer", base); }

  // The names posted so far.
  std::vector<std::string> posted() const {
    std::vector<std::string> names;
    for (const auto& note : recorder_->notes) names.push_back(note.name);
    return names;
  }
  // Loads the list and turns the main loop until the fetch has posted.
  void loadAndWait() {
    // The count is taken before the load because a link that already has its list posts from
    // inside the call; counted afterwards, that note would be missed and the wait would run out.
    const std::size_t before = recorder_->notes.size();
    link().loadServersInfo();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return recorder_->notes.size() > before; }, kWait));
  }

  // Held by pointer so that a case can swap in a new endpoint, whose record of requests starts
  // empty. The web server setting must then be set again, since it holds the old endpoint's
  // address.
  std::unique_ptr<WebEndpoint> web_ = std::make_unique<WebEndpoint>();
  Ref<Recorder> recorder_ = make<Recorder>();
};

const char* const kList = R"({"current":12,"servers":[{"id":12,"host":"127.0.0.1","port":8001,"status":1}],
                              "activity":[{"id":"a"}],"db_path":"http://db.example/tables","db_ver":7})";

TEST_F(GameConnectionServersTest, TheEncipheredListLoadsOnceAndNamesTheCurrentServer) {
  const Value list = json(kList);
  standin::serveServerList(*web_, version(), list.as_object());
  loadAndWait();
  EXPECT_EQ(posted(), std::vector<std::string>{"ConnPost_getServersInfo"});
  // The note carries no list; observers are expected to read it from the link, as the next check
  // does.
  EXPECT_FALSE(recorder_->notes[0].hasValue());
  EXPECT_EQ(link().serverInfo(), list);
  EXPECT_EQ(link().currentServerId(), 12);
  // The list has no entry for a recommended server, yet the fetch moves this id from 0 to 12 along
  // with the current one.
  EXPECT_EQ(link().recommendServerId(), 12);
  EXPECT_EQ(web_->receivedFor(listPath(true)), 1u);
  EXPECT_EQ(web_->receivedFor(listPath(false)), 0u);

  // Once loaded, a load posts at once, before any turn of the loop, and
  // fetches nothing; a reload does the same a little later.
  link().setCurrentServerId(3);
  link().loadServersInfo();
  EXPECT_EQ(posted().size(), 2u);
  link().reloadServersInfo();
  EXPECT_EQ(posted().size(), 2u);
  // Two notes exist before the loop turns, one from the fetch and one from the immediate load; the
  // reload's note is the third and comes only from the loop.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return posted().size() == 3; }, kWait));
  EXPECT_EQ(posted().back(), "ConnPost_getServersInfo");
  // Counts requests for every path, so it also rules out a second fetch of some other file.
  EXPECT_EQ(web_->received().size(), 1u);
  // The id was set to 3 by hand after the fetch. Finding 12 here would mean that posting from the
  // cached list had applied the list's "current" again.
  EXPECT_EQ(link().currentServerId(), 3) << "only a fetched list names the current server";
}

// The fallback is for a body that arrived but could not be used. With the setting on, the plain
// file is asked for once and decides the outcome; with it off, the error is posted straight away.
TEST_F(GameConnectionServersTest, AnEncipheredListThatDoesNotParseFallsBackToThePlainOneOnlyWhenAllowed) {
  const std::string plainList = R"({"current":4,"servers":[]})";
  struct Case {
    const char* name;
    std::string enciphered;  // the body of the ".dat" file
    std::optional<std::string> plain;
    bool fallback;
    const char* posted;
    std::size_t plainFetches;
  };
  // The second and third bodies are properly enciphered but still unusable: one deciphers to an
  // array where an object is needed, the other was made with a different key. Both must lead to
  // the plain file just as unenciphered text does.
  const Case cases[] = {
      {"the plain file read instead", "not enciphered", plainList, true, "ConnPost_getServersInfo", 1},
      {"an enciphered array is no list", standin::encipherList("[1,2]"), plainList, true,
       "ConnPost_getServersInfo", 1},
      {"enciphered under another key",
       std::string(platform::asString(encipher(bytesOf(plainList), "0123456789abcdef"))), plainList, true,
       "ConnPost_getServersInfo", 1},
      {"the plain file does not parse either", "not enciphered", "{\"current\":", true,
       "ConnPost_getServersInfoError", 1},
      {"the plain file is missing", "not enciphered", std::nullopt, true, "ConnPost_getServersInfoError", 1},
      {"no fallback", "not enciphered", plainList, false, "ConnPost_getServersInfoError", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetLink();
    recorder_->notes.clear();
    web_ = std::make_unique<WebEndpoint>();
    useWebServer(web_->url(""));
    defaults().setBool("GameServerListPlainFallback", c.fallback);
    web_->answer(listPath(true), WebAnswer{.body = c.enciphered});
    // With no value, the plain path is simply given no answer, which is how the missing file is
    // played.
    if (c.plain) web_->answer(listPath(false), WebAnswer{.body = *c.plain});

    loadAndWait();
    // The condition is never true, so this turns the loop for the full 0.05 seconds. A second note
    // posted in that time would break the exact comparison below.
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);  // nothing more comes
    EXPECT_EQ(posted(), std::vector<std::string>{c.posted});
    EXPECT_EQ(web_->receivedFor(listPath(true)), 1u);
    EXPECT_EQ(web_->receivedFor(listPath(false)), c.plainFetches);
    // The view makes this a comparison of text; two plain char pointers would be compared by
    // address.
    if (std::string_view(c.posted) == "ConnPost_getServersInfo") {
      EXPECT_EQ(link().serverInfo(), json(plainList));
      EXPECT_EQ(link().currentServerId(), 4);
    } else {
      EXPECT_TRUE(link().serverInfo().is_null());
      EXPECT_EQ(link().currentServerId(), 0);
    }
  }
}

TEST_F(GameConnectionServersTest, AFetchThatFailsPostsTheErrorWithoutTryingThePlainFile) {
  // A complete, valid list, so the 500 case can fail only because of its status, and the cut case
  // only because half of the bytes are absent.
  const std::string good = standin::encipherList(kList);
  struct Case {
    const char* name;
    WebAnswer answer;
    bool refused = false;
  };
  const Case cases[] = {
      {"404", WebAnswer{.status = 404, .body = "no such file"}},
      {"500 with a list in its body", WebAnswer{.status = 500, .body = good}},
      {"a body cut short", WebAnswer{.body = good, .truncateAfter = good.size() / 2}},
      {"a connection closed unanswered", WebAnswer{.drop = true}},
      {"a refused connection", WebAnswer{}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    resetLink();
    recorder_->notes.clear();
    web_ = std::make_unique<WebEndpoint>();
    web_->answer(listPath(true), c.answer);
    // The plain file is there and SetUp has turned the fallback on, so no request for it means the
    // link chose not to ask: a failed fetch is kept apart from a list that does not parse.
    web_->answer(listPath(false), WebAnswer{.body = kList});
    useWebServer(c.refused ? "http://127.0.0.1:" + std::to_string(closedPort()) : web_->url(""));

    loadAndWait();
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);  // nothing more comes
    EXPECT_EQ(posted(), std::vector<std::string>{"ConnPost_getServersInfoError"});
    EXPECT_FALSE(recorder_->notes[0].hasValue());
    EXPECT_EQ(web_->receivedFor(listPath(false)), 0u);
    EXPECT_TRUE(link().serverInfo().is_null());
  }
}

TEST_F(GameConnectionServersTest, StopAllEndsAFetchUnderWaySoTheNextLoadFetchesAfresh) {
  // The first endpoint holds its answer half sent; stopAll ends the fetch.
  const std::string good = standin::encipherList(kList);
  web_->answer(listPath(true), WebAnswer{.body = good, .holdAfter = good.size() / 2});
  link().loadServersInfo();
  // Waits until the request has reached the endpoint. Stopping earlier could end the fetch before
  // it was really under way, and the test would then show nothing about a half-received answer.
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return web_->received().size() == 1; }, kWait));
  GameConnection::stopAll();

  // A load against another endpoint is not taken for the one under way, and
  // the first fetch, let go on, neither posts nor overwrites the list.
  auto second = std::make_unique<WebEndpoint>();
  const std::string other = R"({"current":31,"servers":[]})";
  standin::serveServerList(*second, version(), json(other).as_object());
  useWebServer(second->url(""));
  // Lets the first endpoint send the rest of its answer while the second load runs. If the stopped
  // fetch were still attached, its list would add a second note or leave 12 as the current id
  // instead of 31.
  web_->release();
  loadAndWait();
  platform::RunLoop::main().runUntil([] { return false; }, 0.05);  // nothing more comes
  EXPECT_EQ(posted(), std::vector<std::string>{"ConnPost_getServersInfo"});
  EXPECT_EQ(second->receivedFor(listPath(true)), 1u);
  EXPECT_EQ(link().currentServerId(), 31);
}

TEST_F(GameConnectionServersTest, ServerEntriesAnswerForTheirId) {
  // Before any list: no entries, the default port, no entry allowed.
  EXPECT_TRUE(link().getServerInfoById(1).is_null());
  // Without a list the servers come back as a null pointer, whereas the activities come back as an
  // empty list, so only the former needs a null check by callers.
  EXPECT_EQ(link().getAllServer(), nullptr);
  EXPECT_TRUE(link().getAllActivity().empty());
  EXPECT_EQ(link().getServerPort(1), 8002);
  EXPECT_FALSE(link().checkServerCanEnter(1));
  EXPECT_EQ(link().getGameApiPath(1), std::nullopt);

  // The entries mix usable ones with missing, empty, out-of-range and text values, a repeated id,
  // an entry without an id and one that is not an object. Lookups have to pass over the odd ones
  // without failing.
  link().setServerInfo(json(R"({"servers":[
      {"id":1,"host":"10.0.0.1","port":8001,"status":1},
      {"id":2,"host":"h2","status":2},
      {"id":3,"port":9000,"status":3},
      {"id":4,"host":"h4","port":0,"status":4},
      {"id":5,"host":"h5","port":"7001","status":"5"},
      {"id":6,"host":"h6","port":-3,"status":-1},
      {"id":7,"host":"h7","port":65535,"status":0},
      {"id":8,"host":"","port":8001},
      {"id":1,"host":"second","port":1,"status":0},
      {"host":"no id","port":1,"status":1},
      "not an entry"]})"));
  struct Case {
    std::int32_t id;
    std::optional<std::string> host;
    std::int32_t port;
    bool canEnter;
    std::optional<std::string> apiPath;
  };
  // The API address uses the entry's port plus one: 8001 gives 8002, and the text "7001" gives
  // 7002. A missing, zero or negative port reads as 8002 but yields no API address, so the default
  // is not built upon. Port 65535 is returned as it is, but one more would leave the port range,
  // so there is no address either.
  const Case cases[] = {
      {1, "10.0.0.1", 8001, true, "http://10.0.0.1:8002/api/game"},  // the first entry with the id
      {2, "h2", 8002, true, std::nullopt},                           // no port: 8002, and no API
      {3, std::nullopt, 9000, false, std::nullopt},                  // no host
      {4, "h4", 8002, false, std::nullopt},                          // port 0
      {5, "h5", 7001, true, "http://h5:7002/api/game"},              // numbers written as text
      {6, "h6", 8002, true, std::nullopt},                           // a negative port; status -1
      {7, "h7", 65535, false, std::nullopt},                         // no port above it
      {8, std::nullopt, 8001, false, std::nullopt},                  // an empty host; no status
      {0, std::nullopt, 8002, false, std::nullopt},                  // entries without an id are no entry 0
      {99, std::nullopt, 8002, false, std::nullopt},                 // no such entry
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(link().getServerHost(c.id), c.host);
    EXPECT_EQ(link().getServerPort(c.id), c.port);
    EXPECT_EQ(link().checkServerCanEnter(c.id), c.canEnter);
    EXPECT_EQ(link().getGameApiPath(c.id), c.apiPath);
  }
  ASSERT_NE(link().getAllServer(), nullptr);
  // The raw list is returned unfiltered: the repeated id, the entry without an id and the bare
  // string are all counted.
  EXPECT_EQ(link().getAllServer()->size(), 11u);

  link().setCurrentServerId(2);
  EXPECT_TRUE(link().checkCurrentServerCanEnter());
  link().setCurrentServerId(3);
  EXPECT_FALSE(link().checkCurrentServerCanEnter());
}

TEST_F(GameConnectionServersTest, EntryStatusesThatRefuseEntry) {
  struct Case {
    const char* status;  // JSON, or null for an entry without one
    bool canEnter;
  };
  // Entry is refused for 0, 3, 4 and a missing status, and allowed for the other values tried,
  // even -1. The last case holds the text "4", which must be read as the number 4 and refused.
  const Case cases[] = {{"0", false}, {"3", false}, {"4", false}, {nullptr, false}, {"1", true},
                        {"2", true},  {"5", true},  {"-1", true}, {"\"4\"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status ? c.status : "none");
    const std::string entry =
        c.status ? std::string(R"({"id":9,"status":)") + c.status + "}" : std::string(R"({"id":9})");
    link().setServerInfo(json(R"({"servers":[)" + entry + "]}"));
    EXPECT_EQ(link().checkServerCanEnter(9), c.canEnter);
  }
}

TEST_F(GameConnectionServersTest, TheDatabasePathJoinsItsFolderAndVersion) {
  struct Case {
    const char* list;  // null: no list loaded
    std::optional<std::string> path;
  };
  // Both parts are needed, and the version may be a number or text: 7 gives ".../tables/7" and
  // "7b" gives ".../tables/7b". With either part missing there is no path at all, not a half-built
  // one.
  const Case cases[] = {
      {nullptr, std::nullopt},
      {R"({"db_path":"http://db.example/tables","db_ver":7})", "http://db.example/tables/7"},
      {R"({"db_path":"http://db.example/tables","db_ver":"7b"})", "http://db.example/tables/7b"},
      {R"({"db_path":"http://db.example/tables"})", std::nullopt},
      {R"({"db_ver":7})", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "no list");
    link().setServerInfo(c.list ? json(c.list) : Value());
    EXPECT_EQ(link().getDBPath(), c.path);
  }
  link().setServerInfo(json(kList));
  EXPECT_EQ(Value(link().getAllActivity()), json(R"([{"id":"a"}])"));
}

// A server entry whose game API is the stand-in's web endpoint (on its port + 1).
Value entryFor(std::uint16_t apiPort, int id = 21) {
  // The link adds one to an entry's port to reach the game API, so one is taken off here: an
  // endpoint on port 40001 is entered as 40000 and is asked on 40001.
  return Value(Dict{{"id", id}, {"host", "127.0.0.1"}, {"port", apiPort - 1}, {"status", 1}});
}

TEST_F(GameConnectionServersTest, ThePlayerListIsFetchedWithItsQueryPercentEncoded) {
  std::vector<std::pair<std::string, std::string>> asked;  // read after the answer has come
  standin::servePlayerList(*web_, [&](const std::string& sns, const std::string& sid) {
    asked.emplace_back(sns, sid);
    return boost::json::array{boost::json::object{{"id", 5}, {"name", "Ada"}}};
  });
  link().setServerInfo(Value(Dict{{"servers", List{entryFor(web_->port())}}}));
  auto players = make<PlayersRecorder>();
  // Mixes characters that would split or alter a query (space, &, +, =, /, ?, %) with a two-byte
  // UTF-8 letter and the marks ~ . _ - that need no encoding.
  const std::string sid = "a b&c+d=e/f?g%h\xC3\xA9~x.y_z-0";
  link().getServerPlayers(json(R"({"SNSID":3,"sid":")" + sid + R"(","session":"s"})"), 21, players.get(),
                          VX_SEL(PlayersRecorder::didGetPlayers));
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !players->lists.empty(); }, kWait));
  EXPECT_EQ(players->lists, std::vector<Value>{json(R"([{"id":5,"name":"Ada"}])")});

  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].first, "3");
  // The endpoint's decoded value must equal the text passed in, while the check of the raw target
  // below pins the encoding itself: a space goes out as %20, not as a plus sign, and each byte of
  // the UTF-8 letter is encoded on its own.
  EXPECT_EQ(asked[0].second, sid);
  const auto received = web_->received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].target,
            "/api/game/userPlayers?sns=3&sid=a%20b%26c%2Bd%3De%2Ff%3Fg%25h%C3%A9~x.y_z-0");
}

TEST_F(GameConnectionServersTest, APlayerListThatCannotBeHadGivesNull) {
  const std::uint16_t refused = closedPort();
  struct Case {
    const char* name;
    WebAnswer answer;
    Value entry;
  };
  // A null entry means the usual one, pointing at the endpoint. Plain "[]" fails because player
  // lists have no plain fallback. The cut body keeps 16 bytes, one whole cipher block of a
  // 22-character text, so block size alone would not reveal the loss. The last entry has no port
  // and therefore no API address to ask.
  const Case cases[] = {
      {"404", WebAnswer{.status = 404}, Value()},
      {"500 with a list in its body", WebAnswer{.status = 500, .body = standin::encipherList("[]")}, Value()},
      {"an object, not a list", WebAnswer{.body = standin::encipherList(R"({"id":1})")}, Value()},
      {"not enciphered", WebAnswer{.body = "[]"}, Value()},
      {"a body cut short",
       WebAnswer{.body = standin::encipherList("[1,2,3,4,5,6,7,8,9,10]"), .truncateAfter = 16}, Value()},
      {"a refused connection", WebAnswer{}, entryFor(refused)},
      {"no game API path", WebAnswer{}, Value(Dict{{"id", 21}, {"host", "127.0.0.1"}, {"status", 1}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    web_->answer(std::string(standin::kPlayerListPath), c.answer);
    link().setServerInfo(
        Value(Dict{{"servers", List{c.entry.is_null() ? entryFor(web_->port()) : c.entry}}}));
    auto players = make<PlayersRecorder>();
    link().getServerPlayers(json(R"({"SNSID":1,"sid":"u"})"), 21, players.get(),
                            VX_SEL(PlayersRecorder::didGetPlayers));
    // Holds for the case without an API address too: even a failure known at once is reported from
    // the run loop, so a caller can finish its own work before the callback.
    EXPECT_TRUE(players->lists.empty()) << "called back from inside the call";
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !players->lists.empty(); }, kWait));
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);  // nothing more comes
    // Exactly one null: the target hears of a failure once, and can tell it from an empty player
    // list.
    EXPECT_EQ(players->lists, std::vector<Value>{Value()});
  }
}

TEST_F(GameConnectionServersTest, APlayerListTargetThatHasGoneIsNotCalled) {
  standin::servePlayerList(*web_,
                           [](const std::string&, const std::string&) { return boost::json::array{}; });
  // Server 21 leads to the endpoint. Server 22 has no port, so its request fails without anything
  // being sent, which covers the delayed failure callback as well.
  link().setServerInfo(Value(
      Dict{{"servers", List{entryFor(web_->port(), 21), Value(Dict{{"id", 22}, {"host", "127.0.0.1"}})}}}));
  const Value user = json(R"({"SNSID":1,"sid":"u"})");
  PlayersRecorder::calls = 0;
  for (std::int32_t server : {21, 22}) {  // an answer from the server, and a failure without asking
    SCOPED_TRACE(server);
    const std::size_t asked = web_->received().size();
    auto gone = make<PlayersRecorder>();
    link().getServerPlayers(user, server, gone.get(), VX_SEL(PlayersRecorder::didGetPlayers));
    // Drops the test's only reference while the callback is still due. Were the request to keep
    // the target alive, its call would be counted below.
    gone.reset();
    if (server == 21) {
      // Makes sure the first request has reached the endpoint before the second is made. Server 22
      // is skipped because nothing is ever sent for it, and the wait would run out.
      ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return web_->received().size() > asked; }, kWait));
    }
    // A later request to the same place is answered after the first one.
    auto staying = make<PlayersRecorder>();
    link().getServerPlayers(user, server, staying.get(), VX_SEL(PlayersRecorder::didGetPlayers));
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !staying->lists.empty(); }, kWait));
    platform::RunLoop::main().runUntil([] { return false; }, 0.05);
    // The one call belongs to the recorder that stayed; 2 would mean that the one dropped earlier
    // had been called as well.
    EXPECT_EQ(PlayersRecorder::calls, 1);
    PlayersRecorder::calls = 0;
  }
}

TEST(GameConnectionServersDecodeTest, ListBodiesDecipherParseAndKeepTheirShape) {
  const std::string object = R"({"current":1})";
  const std::string sixteen = R"({"current":1234})";  // a whole block: no padding
  ASSERT_EQ(sixteen.size(), 16u);
  auto enciphered = [](std::string_view text) { return bytesOf(standin::encipherList(text)); };
  struct Case {
    const char* name;
    Bytes body;
    bool encipheredList;  // read as the ".dat" list
    std::optional<Value> serversInfo;
    std::optional<Value> players;
  };
  // Zero bytes are accepted only as padding at the end. The 13-character object is filled up with
  // three; a zero followed by a space, or by "[2]" in the next block, stays in the text and spoils
  // the parse. Those two strings are built with explicit lengths, 9 and 19, because a constructor
  // taking only the pointer would stop at the first zero.
  const Case cases[] = {
      {"an object padded with zero bytes", enciphered(object), true, json(object), std::nullopt},
      {"an object of a whole block", enciphered(sixteen), true, json(sixteen), std::nullopt},
      {"an array", enciphered(R"([{"id":1}])"), true, std::nullopt, json(R"([{"id":1}])")},
      {"a plain object", bytesOf(object), false, json(object), std::nullopt},
      {"plain text read as enciphered", bytesOf(sixteen), true, std::nullopt, std::nullopt},
      {"not whole blocks", bytesOf("0123456789abcdef0"), true, std::nullopt, std::nullopt},
      {"empty", Bytes(), true, std::nullopt, std::nullopt},
      {"empty plain", Bytes(), false, std::nullopt, std::nullopt},
      {"a zero byte inside the text", enciphered(std::string("{\"a\":1}\0 ", 9)), true, std::nullopt,
       std::nullopt},
      {"text after the padding", enciphered(std::string("[1]\0\0\0\0\0\0\0\0\0\0\0\0\0[2]", 19)), true,
       std::nullopt, std::nullopt},
      {"another key", encipher(bytesOf(object), "0123456789abcdef"), true, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto info = GameConnection::decodeServersInfo(c.body, c.encipheredList);
    EXPECT_EQ(info ? std::optional<Value>(Value(*info)) : std::nullopt, c.serversInfo);
    // The player decoder takes no flag and always deciphers, so the plain cases have nothing to
    // compare. For the others the same bytes go through both decoders: an object is accepted only
    // as server information, an array only as players.
    if (c.encipheredList) {
      auto players = GameConnection::decodeServerPlayers(c.body);
      EXPECT_EQ(players ? std::optional<Value>(Value(*players)) : std::nullopt, c.players);
    }
  }
}

}  // namespace
}  // namespace gamelinktest
