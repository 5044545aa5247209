#pragma once
// The one class that talks to the channel's account and payment SDK
// (platform::ChannelSdk): it configures and initialises the SDK at launch,
// opens its login screen and user centre, receives its notifications,
// confirms a fresh sign-in with the game's web server (the session check),
// keeps the channel user's id and name, and gives the server link the login
// dictionary. It reports to one delegate, the game scene.
//
// The session check: GET <GameWebServer>/tools/qvcheck/getuserinfo?sid=<session>
// ("getuserinfotest" when the SDK runs in debug mode), answered by
// {"state": {"code": 1}, "data": {"qvid": <integer>, "nickName": <text>}} for
// a valid session. Only such an answer signs the user in; the delegate hears
// didLogin after every answer. A check that gets no answer (no connection, a
// broken transfer, a status other than 200) is tried again on a timer, 1 s
// after the first failure, the wait doubling up to 60 s, until an answer
// comes; a new sign-in restarts it.
//
// An initialisation that fails shows "game_network_error" on the loading
// screen and initialises the SDK again after the same back-off. A successful
// initialisation reported while no delegate is set is kept and told to the
// delegate that start() sets.
//
// Settings (user defaults, never logged): "ChannelCpId", "ChannelGameId",
// "ChannelServerId", the operator's identifiers of the game handed to the SDK.
// The session id is never logged either.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Bytes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

namespace platform {
class ChannelSdk;
class HttpClient;
class HttpRequest;
}  // namespace platform

class SNSHelper;

// What the wrapper tells the game scene. The delegate must also be a
// platform::Object: the wrapper keeps it weakly.
class SNSHelperDelegate {
 public:
  virtual ~SNSHelperDelegate() = default;
  // After every answered session check; the delegate reads isLogined.
  virtual void didLogin(SNSHelper* helper) = 0;
  // After a sign-out, or after the login screen closed without a sign-in.
  virtual void didLogout(SNSHelper* helper) = 0;
  // After a successful initialisation, with action 1.
  virtual void didCheckVersion(SNSHelper* helper, int action) = 0;
  // Never called.
  virtual void pauseExit() = 0;
};

class SNSHelper : public platform::Object {
 public:
  // The channel type of this build ("SNSID" of a signed-in account).
  static constexpr int kHelperType = 8;
  // The waits between failed session checks (and failed initialisations).
  static constexpr double kFirstRetryDelay = 1.0;
  static constexpr double kMaxRetryDelay = 60.0;
  // The longest session-check answer read, in bytes.
  static constexpr std::int64_t kMaxAnswerBytes = 64 * 1024;

  // ---- Class-level operations ----

  // The wrapper, made on first use over platform::ChannelSdk::shared() and
  // kept for the process.
  static SNSHelper* shared();
  // Drops the shared wrapper (its observers, timers and request go with it);
  // the next shared() makes a new one over the SDK installed then. For tests.
  static void resetShared();
  // Registers the shared wrapper for the SDK's notifications, then
  // configures and initialises the SDK.
  static void initSNS(const platform::Dict& launchOptions);
  static int getHelperType() { return kHelperType; }
  // NO: the top-up shop posts no purchase receipt to the game server.
  static bool isMustVerify() { return false; }
  // Hooks of the application delegate; they do nothing in this build.
  static void updateOrientation() {}
  static void checkOrientation() {}
  static void applicationDidBecomeActive() {}
  static void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::ByteView token) {
    (void)token;
  }
  static void applicationDidReceiveRemoteNotification(const platform::Dict& userInfo) { (void)userInfo; }
  static void applicationOpenURL(const std::string& url, const std::string& application) {
    (void)url;
    (void)application;
  }
  // The login dictionary of the shared wrapper, a new one each call:
  // "isLogined", "isGuest" (booleans), "SNSID" (8 when signed in, else 0),
  // "username" (the nickname, or the text of "sns_helper_visitor"), "sid"
  // (the channel user id) and "session" (the SDK's session id), the last two
  // "" when not signed in. GameConnection::loginSNSUser takes it.
  static platform::Dict getUserInfo();

  // ---- Instance operations ----

  // Over `sdk`, which must outlive the wrapper.
  explicit SNSHelper(platform::ChannelSdk& sdk);
  ~SNSHelper() override;
  SNSHelper(const SNSHelper&) = delete;
  SNSHelper& operator=(const SNSHelper&) = delete;

  // Registers for the SDK's notifications and configures and initialises the
  // SDK (what initSNS does on the shared wrapper).
  void initSDK();

  // Sets the delegate (not retained; null clears it).
  void start(SNSHelperDelegate* delegate);
  // They do nothing.
  void checkVersion() {}
  void pause() {}
  void guestRegist() {}
  void onPayFin(const platform::Notification& note) { (void)note; }
  // The SDK could not show an order's pay page: an alert names the page's
  // address, where the order can be paid, and the stand-in's switch that
  // pays at once ("sns_helper_pay_page_unopened").
  void onPayPageUnopened(const platform::Notification& note);
  // {playerId, playerName, serverId, serverName} when the world is entered.
  void enterUserInfo(const platform::Dict& info) { (void)info; }
  void purchaseVerify(bool verify) { (void)verify; }
  void switchAccount() { checkOrientation(); }
  void enterAppCenter() { checkOrientation(); }

  // Whether the last session check signed the user in (and no sign-out came
  // since).
  bool isLogined() const { return isLoginQV_; }
  // The channel user id when signed in, else "".
  std::string getUserId() const;
  // This wrapper's login dictionary (see getUserInfo above).
  platform::Dict userInfo() const;

  // Open the SDK's login screen.
  void login();
  void loginUser();
  // Opens the SDK's user centre with the payment history shown and no change
  // of account.
  void enterUserCenter();

  // The SDK's notifications.
  void onSdkInitFinish(const platform::Notification& note);
  void onSdkLoginFinish(const platform::Notification& note);
  void onSdkWithOutLoginFinish(const platform::Notification& note);
  void onSdkLogOut(const platform::Notification& note);

  // The session check (see above). A check already under way is replaced.
  void loadQVdata();

  // Pays for an order through the SDK: only its "price" (an integer) and
  // "gorder" (the order id) are used; nothing is reported back.
  void purchase(const platform::Dict& order);
  void purchase(const platform::Dict& order, platform::Object* target, const platform::Selector<>& call);
  void purchase(const platform::Dict& order, platform::Object* target, const platform::Selector<>& call,
                platform::Object* other);

  // The stored channel user id and nickname (kept after a sign-out).
  const std::string& qvid() const { return qvid_; }
  const std::string& qvname() const { return qvname_; }
  // The wait before the next session-check attempt (kFirstRetryDelay after a
  // success), and whether an attempt is pending on a timer.
  double retryDelay() const { return retryDelay_; }
  bool isRetryPending() const { return retryTimer_ != 0; }

 private:
  SNSHelperDelegate* liveDelegate() const;
  void checkAnswered(int status, const std::string& body);
  void checkFailed();
  void initFailed();
  void cancelRetry();
  void cancelInitRetry();

  platform::ChannelSdk& sdk_;
  SNSHelperDelegate* delegate_ = nullptr;
  platform::WeakRef<platform::Object> delegateObject_;
  bool isLoginQV_ = false;
  std::string qvid_;
  std::string qvname_;
  bool observing_ = false;
  // A successful initialisation not yet told to a delegate.
  bool initPending_ = false;

  std::unique_ptr<platform::HttpClient> http_;
  Ref<platform::HttpRequest> check_;
  double retryDelay_ = kFirstRetryDelay;
  platform::RunLoop::TimerId retryTimer_ = 0;
  double initRetryDelay_ = kFirstRetryDelay;
  platform::RunLoop::TimerId initRetryTimer_ = 0;
};
