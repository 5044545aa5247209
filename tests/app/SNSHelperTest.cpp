// The channel login wrapper over a recording SDK and over the stand-in SDK,
// with the session check answered by the stand-in's web server: the login
// dictionary before and after a sign-in and after a sign-out, what the SDK is
// told, the back-off of a failing check (on a virtual clock) and of a failed
// initialisation, and a signed-out account refused by the game server.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/GameLoading.h"
#include "app/SNSHelper.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/ChannelSdk.h"
#include "platform/sdk/StandinChannelSdk.h"
#include "tests/support/ScopedVirtualClock.h"
#include "tests/support/TempDir.h"
#include "tools/standin/Servers.h"
#include "ui/localizedFormat.h"

namespace {

using platform::Dict;
using platform::Value;

class Notes : public platform::Object {
 public:
  std::vector<std::string> names;
  void onNote(const platform::Notification& note) { names.push_back(note.name); }
};

// Records what the wrapper asks of the SDK.
class RecordingSdk final : public platform::ChannelSdk {
 public:
  bool debug = false;
  std::optional<std::int64_t> cpId, gameId, serverId;
  std::optional<int> logLevel, orientation;
  std::string gameName;
  int initialised = 0;
  int logins = 0;
  std::optional<bool> hidePaymentHistory, allowChangeAccount;
  int userCentres = 0;
  std::string session = "s e/ss+1";
  std::vector<Dict> payments;

  void setDebugMode(bool value) override { debug = value; }
  void setCpId(std::int64_t value) override { cpId = value; }
  void setGameId(std::int64_t value) override { gameId = value; }
  void setServerId(std::int64_t value) override { serverId = value; }
  void setLogLevel(int value) override { logLevel = value; }
  void setGameName(const std::string& value) override { gameName = value; }
  void setOrientation(int value) override { orientation = value; }
  void initialise() override { ++initialised; }
  void login() override { ++logins; }
  void setHidePaymentHistory(bool value) override { hidePaymentHistory = value; }
  void setAllowChangeAccount(bool value) override { allowChangeAccount = value; }
  void enterUserCenter() override { ++userCentres; }
  std::string sessionId() const override { return session; }
  bool isDebugMode() const override { return debug; }
  void pay(const Dict& payment) override { payments.push_back(payment); }
};

// The game scene's side: what the wrapper reported.
class Delegate final : public platform::Object, public SNSHelperDelegate {
 public:
  int logins = 0;
  int logouts = 0;
  std::vector<int> versionActions;
  void didLogin(SNSHelper*) override { ++logins; }
  void didLogout(SNSHelper*) override { ++logouts; }
  void didCheckVersion(SNSHelper*, int action) override { versionActions.push_back(action); }
  void pauseExit() override {}
};

// A fresh home, the stand-in servers with the web server as the game's web
// server, and a virtual clock for the wrapper's timers.
class SNSHelperTest : public ::testing::Test {
 protected:
  SNSHelperTest() {
    defaults().setString("GameWebServer", servers_.web().url(""));
    defaults().setString("ChannelSdkServer", servers_.web().url(""));
  }
  ~SNSHelperTest() override {
    defaults().removeObjectForKey("GameWebServer");
    defaults().removeObjectForKey("ChannelSdkServer");
  }

  static platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }
  static void post(std::string_view name, Value value = {}) {
    platform::NotificationCenter::shared().post(name, std::move(value));
  }
  static bool runUntil(const std::function<bool()>& done) {
    return platform::RunLoop::main().runUntil(done, 10.0);
  }

  // Answers the session check with `body` (status `status`).
  void answerCheck(const std::string& body, int status = 200) {
    servers_.web().answer(std::string(standin::kSessionCheckPath),
                          standin::WebAnswer{.status = status, .body = body});
  }
  std::size_t checks() { return servers_.web().receivedFor(standin::kSessionCheckPath); }

  vxtest::ScopedHome home_;
  ScopedVirtualClock clock_;
  standin::Servers servers_;
  RecordingSdk sdk_;
  Ref<Delegate> delegate_ = make<Delegate>();
};

void expectSignedOut(const Dict& info) {
  EXPECT_EQ(info.at("isLogined"), false);
  EXPECT_EQ(info.at("isGuest"), true);
  EXPECT_EQ(info.at("SNSID"), 0);
  EXPECT_EQ(platform::stringValue(info.at("username")), gameui::localizedText("sns_helper_visitor"));
  EXPECT_EQ(info.at("sid"), "");
  EXPECT_EQ(info.at("session"), "");
}

TEST_F(SNSHelperTest, SignInThroughTheSessionCheckThenOut) {
  Ref<SNSHelper> helper = make<SNSHelper>(sdk_);
  helper->initSDK();
  helper->start(delegate_.get());
  expectSignedOut(helper->userInfo());
  EXPECT_EQ(helper->getUserId(), "");

  answerCheck(R"({"state": {"code": 1}, "data": {"qvid": 123, "nickName": "abc"}})");
  post(platform::kChannelSdkLoginFinished, true);
  ASSERT_TRUE(runUntil([&] { return delegate_->logins == 1; }));
  // The session id goes into the query encoded.
  const auto sent = servers_.web().received().back();
  EXPECT_EQ(sent.path, standin::kSessionCheckPath);
  EXPECT_EQ(sent.queryValue("sid"), sdk_.session);
  EXPECT_NE(sent.target.find("sid=s%20e%2Fss%2B1"), std::string::npos) << sent.target;

  EXPECT_TRUE(helper->isLogined());
  EXPECT_EQ(helper->getUserId(), "123");
  const Dict info = helper->userInfo();
  EXPECT_EQ(info.at("isLogined"), true);
  EXPECT_EQ(info.at("isGuest"), false);
  EXPECT_EQ(info.at("SNSID"), 8);
  EXPECT_EQ(info.at("username"), "abc");
  EXPECT_EQ(info.at("sid"), "123");
  EXPECT_EQ(platform::stringValue(info.at("session")), sdk_.session);

  // A sign-out keeps the id stored but reports it no longer; so does an exit
  // of the login screen without a sign-in.
  for (std::string_view note : {platform::kChannelSdkLogout, platform::kChannelSdkExitWithoutLogin}) {
    const int logouts = delegate_->logouts;
    post(note);
    EXPECT_EQ(delegate_->logouts, logouts + 1) << note;
    EXPECT_FALSE(helper->isLogined()) << note;
    EXPECT_EQ(helper->getUserId(), "") << note;
    EXPECT_EQ(helper->qvid(), "123") << note;
    expectSignedOut(helper->userInfo());
  }

  // An SDK in its debug mode has the session checked on the test path.
  sdk_.debug = true;
  servers_.web().answer(
      std::string(standin::kSessionCheckTestPath),
      standin::WebAnswer{.body = R"({"state": {"code": 1}, "data": {"qvid": 9, "nickName": "t"}})"});
  post(platform::kChannelSdkLoginFinished, true);
  ASSERT_TRUE(runUntil([&] { return delegate_->logins == 2; }));
  EXPECT_EQ(servers_.web().received().back().path, standin::kSessionCheckTestPath);
  EXPECT_EQ(helper->getUserId(), "9");
}

TEST_F(SNSHelperTest, AnswersThatDoNotConfirmTheSessionLeaveTheUserSignedOut) {
  const std::vector<std::string> answers = {
      R"({"state": {"code": 0}, "data": {"qvid": 123, "nickName": "abc"}})",
      R"({"state": {"code": 2}})",
      "not json",
      "",
      R"([1, 2])",
      R"({"state": {"code": 1}, "data": {}})",
      R"({"state": {"code": 1}, "data": {"qvid": "x", "nickName": "abc"}})",
      R"({"state": {"code": 1}, "data": {"qvid": -5, "nickName": "abc"}})",
  };
  Ref<SNSHelper> helper = make<SNSHelper>(sdk_);
  helper->initSDK();
  helper->start(delegate_.get());
  for (const auto& answer : answers) {
    answerCheck(answer);
    const int logins = delegate_->logins;
    post(platform::kChannelSdkLoginFinished, true);
    ASSERT_TRUE(runUntil([&] { return delegate_->logins == logins + 1; })) << answer;
    EXPECT_FALSE(helper->isLogined()) << answer;
    expectSignedOut(helper->userInfo());
    // An answer is an answer: nothing is tried again.
    EXPECT_FALSE(helper->isRetryPending()) << answer;
  }
  // A failed sign-in of the SDK asks nothing.
  const std::size_t asked = checks();
  post(platform::kChannelSdkLoginFinished, false);
  EXPECT_FALSE(helper->isRetryPending());
  EXPECT_EQ(checks(), asked);
}

TEST_F(SNSHelperTest, AFailingCheckBacksOffAndNeverSignsIn) {
  Ref<SNSHelper> helper = make<SNSHelper>(sdk_);
  helper->initSDK();
  helper->start(delegate_.get());
  answerCheck("busy", 503);
  post(platform::kChannelSdkLoginFinished, true);

  // Waits of 1, 2, 4, ... seconds, capped at 60; no attempt comes early.
  const std::vector<double> waits = {1, 2, 4, 8, 16, 32, 60, 60};
  for (std::size_t i = 0; i < waits.size(); ++i) {
    ASSERT_TRUE(runUntil([&] { return helper->isRetryPending(); })) << i;
    EXPECT_EQ(checks(), i + 1);
    clock_.advance(waits[i] - 0.01);
    platform::RunLoop::main().runOnce();
    EXPECT_EQ(checks(), i + 1) << "early at wait " << i;
    EXPECT_TRUE(helper->isRetryPending());
    clock_.advance(0.01);
    ASSERT_TRUE(runUntil([&] { return checks() == i + 2; })) << i;
    EXPECT_FALSE(helper->isLogined());
    EXPECT_EQ(delegate_->logins, 0);
  }
  // A dropped connection is no answer either (the HTTP client may try a
  // dropped reused connection once more by itself).
  ASSERT_TRUE(runUntil([&] { return helper->isRetryPending(); }));
  servers_.web().answer(std::string(standin::kSessionCheckPath), standin::WebAnswer{.drop = true});
  clock_.advance(60);
  ASSERT_TRUE(runUntil([&] { return checks() >= waits.size() + 2 && helper->isRetryPending(); }));
  EXPECT_FALSE(helper->isLogined());

  // Once the server answers, the user is in and the next wait starts over.
  answerCheck(R"({"state": {"code": 1}, "data": {"qvid": 7, "nickName": "n"}})");
  clock_.advance(60);
  ASSERT_TRUE(runUntil([&] { return delegate_->logins == 1; }));
  EXPECT_TRUE(helper->isLogined());
  EXPECT_FALSE(helper->isRetryPending());
  EXPECT_EQ(helper->retryDelay(), SNSHelper::kFirstRetryDelay);

  // A sign-out cancels a pending retry.
  answerCheck("busy", 503);
  post(platform::kChannelSdkLoginFinished, true);
  ASSERT_TRUE(runUntil([&] { return helper->isRetryPending(); }));
  post(platform::kChannelSdkLogout);
  EXPECT_FALSE(helper->isRetryPending());
}

TEST_F(SNSHelperTest, TheSdkIsConfiguredAndItsInitialisationReachesTheDelegate) {
  Ref<SNSHelper> helper = make<SNSHelper>(sdk_);
  helper->initSDK();
  EXPECT_FALSE(sdk_.debug);
  EXPECT_EQ(sdk_.cpId, defaults().integerForKey("ChannelCpId"));
  EXPECT_EQ(sdk_.gameId, defaults().integerForKey("ChannelGameId"));
  EXPECT_EQ(sdk_.serverId, defaults().integerForKey("ChannelServerId"));
  EXPECT_GT(*sdk_.cpId, 0);
  EXPECT_EQ(sdk_.logLevel, 0);
  EXPECT_EQ(sdk_.orientation, 1);
  EXPECT_FALSE(sdk_.gameName.empty());
  EXPECT_EQ(sdk_.initialised, 1);

  // Reported before any delegate: kept for the delegate that comes.
  post(platform::kChannelSdkInitFinished, true);
  helper->start(delegate_.get());
  EXPECT_EQ(delegate_->versionActions, std::vector<int>{1});
  helper->start(delegate_.get());
  EXPECT_EQ(delegate_->versionActions, std::vector<int>{1}) << "told once";
  post(platform::kChannelSdkInitFinished, true);
  EXPECT_EQ(delegate_->versionActions, (std::vector<int>{1, 1}));

  // A delegate that has gone is not called.
  {
    Ref<Delegate> gone = make<Delegate>();
    helper->start(gone.get());
  }
  post(platform::kChannelSdkInitFinished, true);
  post(platform::kChannelSdkLogout);
  EXPECT_EQ(delegate_->versionActions.size(), 2u);

  // The login screen, the user centre and the payment.
  helper->login();
  helper->loginUser();
  EXPECT_EQ(sdk_.logins, 2);
  helper->enterUserCenter();
  EXPECT_EQ(sdk_.hidePaymentHistory, false);
  EXPECT_EQ(sdk_.allowChangeAccount, false);
  EXPECT_EQ(sdk_.userCentres, 1);
  helper->purchase(Dict{{"gorder", "A1"}, {"price", "30"}, {"other", 1}});
  ASSERT_EQ(sdk_.payments.size(), 1u);
  EXPECT_EQ(sdk_.payments[0], (Dict{{"allowContinuousPay", true}, {"customInfo", "A1"}, {"payAmount", 30}}));
}

TEST_F(SNSHelperTest, AFailedInitialisationSaysSoAndIsTriedAgain) {
  Ref<SNSHelper> helper = make<SNSHelper>(sdk_);
  helper->initSDK();
  helper->start(delegate_.get());
  post(platform::kChannelSdkInitFinished, false);
  EXPECT_TRUE(delegate_->versionActions.empty());
  ASSERT_TRUE(GameLoading::isShowing());
  EXPECT_EQ(GameLoading::existing()->message(), gameui::localizedText("game_network_error"));
  EXPECT_EQ(sdk_.initialised, 1);
  clock_.advance(0.99);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(sdk_.initialised, 1);
  clock_.advance(0.01);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(sdk_.initialised, 2);
  post(platform::kChannelSdkInitFinished, false);
  clock_.advance(1.99);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(sdk_.initialised, 2) << "the second wait is 2 s";
  clock_.advance(0.01);
  platform::RunLoop::main().runOnce();
  EXPECT_EQ(sdk_.initialised, 3);
  post(platform::kChannelSdkInitFinished, true);
  EXPECT_EQ(delegate_->versionActions, std::vector<int>{1});
  GameLoading::urgentHide();
}

// The stand-in SDK signs in with the settings' account at the stand-in's web
// server, and the wrapper confirms the session there.
TEST_F(SNSHelperTest, TheStandinSdkSignsInAgainstTheStandinServer) {
  platform::StandinChannelSdk sdk(platform::RunLoop::main());
  Ref<SNSHelper> helper = make<SNSHelper>(sdk);
  helper->initSDK();
  helper->start(delegate_.get());
  ASSERT_TRUE(runUntil([&] { return !delegate_->versionActions.empty(); }));
  EXPECT_EQ(delegate_->versionActions, std::vector<int>{1});

  helper->login();
  ASSERT_TRUE(runUntil([&] { return delegate_->logins == 1; }));
  EXPECT_TRUE(helper->isLogined());
  const std::string account = defaults().stringForKey("ChannelSdkAccount");
  ASSERT_TRUE(servers_.channel().userIdOf(account));
  EXPECT_EQ(helper->getUserId(), std::to_string(*servers_.channel().userIdOf(account)));
  EXPECT_EQ(helper->qvname(), account);
  EXPECT_EQ(sdk.sessionId().size(), 32u);
  EXPECT_EQ(platform::stringValue(helper->userInfo().at("session")), sdk.sessionId());
}

TEST_F(SNSHelperTest, TheStandinSdkReportsAFailedSignIn) {
  platform::StandinChannelSdk sdk(platform::RunLoop::main());
  Ref<Notes> notes = make<Notes>();
  platform::NotificationCenter::shared().addObserver(
      notes.get(), std::string(platform::kChannelSdkLoginFinished), VX_SEL(Notes::onNote));
  // An account the server refuses, then a server that is not there.
  defaults().setString("ChannelSdkAccount", "");
  sdk.login();
  ASSERT_TRUE(runUntil([&] { return notes->names.size() == 1; }));
  EXPECT_EQ(sdk.sessionId(), "");
  defaults().setString("ChannelSdkAccount", "vexplayer");
  defaults().setString("ChannelSdkServer", "http://127.0.0.1:1");
  sdk.login();
  ASSERT_TRUE(runUntil([&] { return notes->names.size() == 2; }));
  EXPECT_EQ(sdk.sessionId(), "");
  platform::NotificationCenter::shared().removeObserver(notes.get());
  defaults().removeObjectForKey("ChannelSdkAccount");
}

// Before any sign-in the account reads as signed out, and the game server
// refuses it; the link ends the attempt as it ends any failed sign-in.
TEST(SNSHelper, ASignedOutAccountIsRefusedAtSignIn) {
  vxtest::ScopedHome home;
  standin::Servers servers;
  servers.login().keepRequests();
  GameConnection& link = GameConnection::share();
  link.setServerInfo(platform::Value(servers.serverList()));
  link.setCurrentServerId(standin::Servers::kServerId);
  Ref<Notes> notes = make<Notes>();
  for (std::string_view name : {kConnPost_login, kConnPost_connect_timeout}) {
    GameConnection::addPost(name, notes.get(), VX_SEL(Notes::onNote));
  }

  const platform::Dict info = SNSHelper::getUserInfo();
  expectSignedOut(info);
  link.loginSNSUser(info);
  ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return !notes->names.empty(); }, 10.0));
  EXPECT_EQ(notes->names, (std::vector<std::string>{"ConnPost_connect_timeout"}));
  ASSERT_EQ(servers.login().received().size(), 1u);
  const boost::json::object sent = servers.login().received()[0].data;
  EXPECT_EQ(sent.at("t"), 0);
  EXPECT_EQ(sent.at("sid"), "");
  EXPECT_EQ(sent.at("session"), "");

  GameConnection::removePostTarget(notes.get());
  GameConnection::stopAll();
  link.setServerInfo({});
  SNSHelper::resetShared();
}

}  // namespace
