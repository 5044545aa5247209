// The line a failed sign-in leaves on the standard error, against the
// stand-in endpoints over real sockets on 127.0.0.1: one line naming the
// address tried and why it failed, and nothing the client sent or was sent
// (no session, no login key, no reply body).

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/World.h"

namespace gamelinktest {
namespace {

// Seconds a case waits for its notification before it fails instead of hanging.
constexpr double kBound = 10.0;
// What the client sends, what the login reply carries and what a refusal carries. The test
// searches the captured output for each, so they must be texts that would not turn up there by
// chance.
constexpr const char* kSession = "session-8f3a1c";
constexpr const char* kLoginKey = "login-key-52e9b7";
constexpr const char* kServerText = "server-text-77d0";

// Points the link at two local endpoints: `login` answers loginSNS with the port of `game`, where
// the sign-in goes on. The test body calls SetUp and TearDown again for each case, so both must
// bear repeating on the same endpoints.
class SignInFailureLineTest : public ::testing::Test {
 public:
  void SetUp() override {
    GameConnection::stopAll();
    login.onAction("loginSNS", [this](auto&, auto&) {
      return std::optional<standin::Reply>(standin::Reply{
          1, std::nullopt,
          boost::json::object{
              {"uid", 1}, {"key", kLoginKey}, {"ip", "127.0.0.1"}, {"port", game.port()}, {"time", 1}}});
    });
    useLoginPort(login.port());
    GameConnection::addPost(kConnPost_connect_timeout, recorder.get(), VX_SEL(Recorder::onNote));
  }
  void TearDown() override {
    GameConnection::removePostTarget(recorder.get());
    GameConnection::stopAll();
    link().setServerInfo({});
    link().setCurrentServerId(0);
    // User defaults outlive the case: a reply key or length limit left here would make later
    // sign-ins fail for the wrong reason.
    platform::UserDefaults::standard().removeObjectForKey("GameReplyKey");
    platform::UserDefaults::standard().removeObjectForKey("GameMaxBodyLength");
  }

  static GameConnection& link() { return GameConnection::share(); }
  // Makes `entry` the only listed server and selects it. The entry is passed on as given, so a
  // case can leave out the host.
  static void useServer(Dict entry) {
    link().setServerInfo(Dict{{"current", 1}, {"servers", platform::List{Value(std::move(entry))}}});
    link().setCurrentServerId(1);
  }
  static void useLoginPort(std::uint16_t port) {
    useServer(Dict{{"id", 1}, {"host", "127.0.0.1"}, {"port", port}, {"status", 1}});
  }
  void signIn() { link().loginSNSUser(Dict{{"SNSID", 8}, {"sid", "player-1"}, {"session", kSession}}); }
  // True once the recorder holds a notification. SetUp registers it for kConnPost_connect_timeout
  // alone, which the cases expect for refusals and unreadable replies too.
  bool timedOut() {
    return platform::RunLoop::main().runUntil([&] { return !recorder->notes.empty(); }, kBound);
  }
  std::string loginAddress() const { return "127.0.0.1:" + std::to_string(login.port()); }
  std::string gameAddress() const { return "127.0.0.1:" + std::to_string(game.port()); }
  // Refuses with 0 where the working reply has 1, and carries kServerText so that a leaked body
  // would show.
  static standin::ReplyHandler refusal() {
    return [](auto&, auto&) {
      return std::optional<standin::Reply>(standin::Reply{0, boost::json::value(kServerText)});
    };
  }

  standin::GameEndpoint login;
  standin::GameEndpoint game;
  Ref<Recorder> recorder = make<Recorder>();
};

// The lines the link wrote.
std::vector<std::string> linkLines(const std::string& captured) {
  std::vector<std::string> lines;
  std::istringstream in(captured);
  for (std::string line; std::getline(in, line);) {
    // With position 0, rfind matches only a prefix, so other output on the standard error is not
    // counted.
    if (line.rfind("GameConnection:", 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST_F(SignInFailureLineTest, NamesTheAddressAndTheReasonAndNothingSent) {
  struct Case {
    const char* what;
    std::function<void(SignInFailureLineTest&)> arrange;
    // The address and the reason of the line.
    std::function<std::string(const SignInFailureLineTest&)> expected;
  };
  const Case cases[] = {
      {"nothing listens",
       [](SignInFailureLineTest&) {
         std::uint16_t closed = 0;
         {
           // Takes a port and gives it up at the end of the block, which leaves a number to
           // connect to with no listener.
           standin::GameEndpoint gone;
           closed = gone.port();
         }
         useLoginPort(closed);
       },
       [](const SignInFailureLineTest&) {
         return "127.0.0.1:" + std::to_string(link().getServerPort(1)) + ": connection refused";
       }},
      {"the connection times out",
       [](SignInFailureLineTest& t) {
         // What the socket reports when the connection has not come up in time.
         t.signIn();
         // Hands the link the error directly instead of waiting for a real timeout; signIn comes
         // first so that there is an attempt to fail.
         platform::TcpSocketError error{
             platform::TcpSocketError::Kind::ConnectTimeout, {}, "the connection timed out"};
         link().socketDidDisconnect(nullptr, false, &error);
       },
       [](const SignInFailureLineTest& t) { return t.loginAddress() + ": timed out"; }},
      {"the login endpoint closes the connection",
       [](SignInFailureLineTest& t) {
         t.login.onAction("loginSNS", [&t](auto&, auto&) {
           t.login.dropAll();
           return std::optional<standin::Reply>();
         });
       },
       [](const SignInFailureLineTest& t) { return t.loginAddress() + ": connection closed"; }},
      {"a reply that does not decode",
       [](SignInFailureLineTest&) {
         platform::UserDefaults::standard().setString("GameReplyKey", "0000000000000000");
       },
       [](const SignInFailureLineTest& t) { return t.loginAddress() + ": unreadable reply"; }},
      {"a frame longer than the link takes",
       [](SignInFailureLineTest& t) {
         platform::UserDefaults::standard().setInteger("GameMaxBodyLength", 2000);
         t.login.onAction("loginSNS", [](auto&, auto&) {
           std::string noise;
           // Hex digits picked by the top four bits of a 32-bit generator. They hardly repeat, so
           // 8000 of them still take about 4000 bytes compressed, twice the limit of 2000; a
           // regular text would shrink below it.
           for (unsigned i = 0, x = 12345; i < 8000; ++i)
             noise += "0123456789abcdef"[(x = x * 1103515245u + 12345u) >> 28];
           return std::optional<standin::Reply>(
               standin::Reply{1, std::nullopt, boost::json::object{{"noise", noise}}});
         });
       },
       [](const SignInFailureLineTest& t) { return t.loginAddress() + ": unreadable reply"; }},
      {"loginSNS refused", [](SignInFailureLineTest& t) { t.login.onAction("loginSNS", refusal()); },
       [](const SignInFailureLineTest& t) { return t.loginAddress() + ": sign-in refused"; }},
      {"login1 refused", [](SignInFailureLineTest& t) { t.game.onAction("login1", refusal()); },
       [](const SignInFailureLineTest& t) { return t.gameAddress() + ": sign-in refused"; }},
      {"a server without host",
       [](SignInFailureLineTest& t) {
         useServer(Dict{{"id", 1}, {"port", t.login.port()}});
       },
       [](const SignInFailureLineTest&) { return std::string("server 1: no address"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Gives the case a fresh link and the normal loginSNS handler. A login1 handler set on `game`
    // is not put back, so a case placed after the login1 refusal inherits it.
    TearDown();
    SetUp();
    // The recorder is kept between cases, and an old notification would end the wait at once.
    recorder->notes.clear();
    ::testing::internal::CaptureStderr();
    c.arrange(*this);
    // Skips the sign-in when arrange has already started or failed one, as the timeout case does;
    // a second attempt could write a second line.
    if (link().actionType() == GameConnection::kStateIdle && recorder->notes.empty()) signIn();
    const bool ended = timedOut();
    // Ends the capture before the assertions, whose early return would leave the standard error
    // redirected.
    const std::string captured = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    const std::vector<std::string> lines = linkLines(captured);
    ASSERT_EQ(lines.size(), 1u) << captured;
    EXPECT_EQ(lines[0], "GameConnection: cannot sign in at " + c.expected(*this));
    for (const char* secret : {kSession, kLoginKey, kServerText}) {
      EXPECT_EQ(captured.find(secret), std::string::npos) << secret << " in " << captured;
    }
    EXPECT_EQ(recorder->notes.size(), 1u);
  }
}

}  // namespace
}  // namespace gamelinktest
