/*
 * Configures the channel SDK, listens for its notifications and turns them into calls on one
 * weakly held delegate. A finished login leads to loadQVdata, whose web answer goes to
 * checkAnswered; that step alone raises the signed-in flag, and a transfer without a 200 answer
 * goes to checkFailed, which arms a timer back to loadQVdata. Initialisation has a timer and a
 * delay of its own, so the two back-offs run independently. The flag decides what getUserId and
 * userInfo give out, while the id and name stay stored behind it. start may be called before or
 * after the initialisation finishes.
 */
#include "app/SNSHelper.h"

#include <algorithm>
#include <utility>

#include "app/GameLoading.h"
#include "net/gameLinkSettings.h"
#include "platform/app/Device.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpClient.h"
#include "platform/sdk/ChannelSdk.h"
#include "ui/AlertManager.h"
#include "ui/localizedFormat.h"

namespace {

Ref<SNSHelper>& sharedHelper() {
  static Ref<SNSHelper> helper;
  return helper;
}

// The success flag a notification of the SDK carries.
bool succeeded(const platform::Notification& note) { return platform::boolValue(note.value); }

}  // namespace

// ---- Class-level operations ----

SNSHelper* SNSHelper::shared() {
  // Taken by reference, so the assignment below fills the static holder itself and resetShared can
  // empty it again.
  Ref<SNSHelper>& helper = sharedHelper();
  if (!helper) helper = make<SNSHelper>(platform::ChannelSdk::shared());
  return helper.get();
}

void SNSHelper::resetShared() { sharedHelper().reset(); }

void SNSHelper::initSNS(const platform::Dict& launchOptions) {
  (void)launchOptions;
  shared()->initSDK();
}

platform::Dict SNSHelper::getUserInfo() { return shared()->userInfo(); }

// ---- Instance operations ----

SNSHelper::SNSHelper(platform::ChannelSdk& sdk)
    : sdk_(sdk), http_(std::make_unique<platform::HttpClient>(platform::RunLoop::main())) {}

// The timers' callbacks hold the wrapper weakly, but the check's handler captures a bare this, so
// a running check has to be cancelled before the object goes.
SNSHelper::~SNSHelper() {
  platform::NotificationCenter::shared().removeObserver(this);
  cancelRetry();
  cancelInitRetry();
  if (check_) check_->cancel();
}

void SNSHelper::initSDK() {
  // Observers are added once per wrapper, while the settings below are applied again on each call.
  // They are in place before initialise, so a result posted during that call is not missed.
  if (!observing_) {
    observing_ = true;
    platform::NotificationCenter& center = platform::NotificationCenter::shared();
    center.addObserver(this, std::string(platform::kChannelSdkInitFinished),
                       VX_SEL(SNSHelper::onSdkInitFinish));
    center.addObserver(this, std::string(platform::kChannelSdkLoginFinished),
                       VX_SEL(SNSHelper::onSdkLoginFinish));
    center.addObserver(this, std::string(platform::kChannelSdkExitWithoutLogin),
                       VX_SEL(SNSHelper::onSdkWithOutLoginFinish));
    center.addObserver(this, std::string(platform::kChannelSdkLogout), VX_SEL(SNSHelper::onSdkLogOut));
    center.addObserver(this, std::string(platform::kChannelSdkPayFinished), VX_SEL(SNSHelper::onPayFin));
    center.addObserver(this, std::string(platform::kChannelSdkPayPageUnopened),
                       VX_SEL(SNSHelper::onPayPageUnopened));
  }
  platform::UserDefaults& defaults = platform::UserDefaults::standard();
  sdk_.setDebugMode(false);
  sdk_.setCpId(defaults.integerForKey("ChannelCpId"));
  sdk_.setGameId(defaults.integerForKey("ChannelGameId"));
  sdk_.setServerId(defaults.integerForKey("ChannelServerId"));
  sdk_.setLogLevel(0);
  sdk_.setGameName(platform::Device::current().bundleDisplayName());
  sdk_.setOrientation(1);
  sdk_.initialise();
}

void SNSHelper::start(SNSHelperDelegate* delegate) {
  delegate_ = delegate;
  // The interface is no platform::Object itself, so the cast finds the object behind it for the
  // weak reference. A delegate of another kind casts to null and liveDelegate then treats it as
  // absent.
  delegateObject_ = dynamic_cast<platform::Object*>(delegate);
  // A successful initialisation that came before any delegate was set.
  if (initPending_) {
    if (SNSHelperDelegate* live = liveDelegate()) {
      // Cleared before the call, so a start made from inside didCheckVersion does not report the
      // same initialisation twice.
      initPending_ = false;
      // The strong reference keeps the delegate alive until its callback returns, even if it lets
      // go of itself there.
      Ref<platform::Object> hold = delegateObject_.lock();
      live->didCheckVersion(this, 1);
    }
  }
}

// The plain pointer is what gets called; the weak reference only tells whether the object behind
// it still exists.
SNSHelperDelegate* SNSHelper::liveDelegate() const {
  if (!delegate_ || delegateObject_.expired()) return nullptr;
  return delegate_;
}

std::string SNSHelper::getUserId() const { return isLoginQV_ ? qvid_ : std::string(); }

platform::Dict SNSHelper::userInfo() const {
  if (!isLoginQV_) {
    // A visitor's dictionary has the same six keys as a signed-in one, so a reader needs no case
    // for a missing key.
    return platform::Dict{{"isLogined", false}, {"isGuest", true},
                          {"SNSID", 0},         {"username", gameui::localizedText("sns_helper_visitor")},
                          {"sid", ""},          {"session", ""}};
  }
  return platform::Dict{{"isLogined", true},   {"isGuest", false}, {"SNSID", kHelperType},
                        {"username", qvname_}, {"sid", qvid_},     {"session", sdk_.sessionId()}};
}

void SNSHelper::login() {
  checkOrientation();
  sdk_.login();
}

void SNSHelper::loginUser() { login(); }

void SNSHelper::enterUserCenter() {
  sdk_.setHidePaymentHistory(false);
  sdk_.setAllowChangeAccount(false);
  sdk_.enterUserCenter();
}

// ---- The SDK's notifications ----

void SNSHelper::onSdkInitFinish(const platform::Notification& note) {
  if (!succeeded(note)) {
    initFailed();
    return;
  }
  // Success ends the back-off: a pending attempt is dropped and a later failure waits 1 s again.
  cancelInitRetry();
  initRetryDelay_ = kFirstRetryDelay;
  SNSHelperDelegate* live = liveDelegate();
  if (!live) {
    initPending_ = true;
    return;
  }
  initPending_ = false;
  Ref<platform::Object> hold = delegateObject_.lock();
  live->didCheckVersion(this, 1);
}

void SNSHelper::initFailed() {
  // Start-up would otherwise wait on the loading screen for ever: say why,
  // and try again after the back-off.
  GameLoading::showError(gameui::localizedText("game_network_error"));
  // While an attempt is pending, another failure shows the message again but neither arms a second
  // timer nor doubles the wait.
  if (initRetryTimer_ != 0) return;
  const double delay = initRetryDelay_;
  // The doubled wait is for the next failure, this one uses the value read above: 1, 2, 4, 8, 16
  // and 32 s, then 60 because 64 is over the cap.
  initRetryDelay_ = std::min(initRetryDelay_ * 2, kMaxRetryDelay);
  platform::WeakRef<SNSHelper> self(this);
  initRetryTimer_ = platform::RunLoop::main().scheduleTimer(delay, false, [self] {
    if (Ref<SNSHelper> helper = self.lock()) {
      // Zeroed before initialise, so a failure reported during that call can arm the next timer.
      helper->initRetryTimer_ = 0;
      helper->sdk_.initialise();
    }
  });
}

void SNSHelper::onSdkLoginFinish(const platform::Notification& note) {
  if (!succeeded(note)) return;
  // A new sign-in: the check starts again from the first wait.
  retryDelay_ = kFirstRetryDelay;
  loadQVdata();
}

// A login screen closed without a sign-in is handled as a sign-out, so it also ends a running
// check and the delegate hears didLogout.
void SNSHelper::onSdkWithOutLoginFinish(const platform::Notification& note) { onSdkLogOut(note); }

void SNSHelper::onSdkLogOut(const platform::Notification& note) {
  (void)note;
  isLoginQV_ = false;
  // A check or retry under way belongs to the account that left.
  cancelRetry();
  if (check_) check_->cancel();
  check_.reset();
  // The delegate is told last, when flag, timer and request are settled, so it may start a new
  // login from the callback.
  if (SNSHelperDelegate* live = liveDelegate()) {
    Ref<platform::Object> hold = delegateObject_.lock();
    live->didLogout(this);
  }
}

// ---- The session check ----

void SNSHelper::loadQVdata() {
  // A direct call can come while a retry is waiting; without this the timer would later replace
  // the new check with another one.
  cancelRetry();
  if (check_) check_->cancel();
  const std::string path =
      sdk_.isDebugMode() ? "/tools/qvcheck/getuserinfotest?sid=" : "/tools/qvcheck/getuserinfo?sid=";
  platform::HttpRequestOptions options;
  options.url = gameWebServer() + path + platform::percentEncode(sdk_.sessionId());
  options.timeoutSeconds = 30;
  options.connectTimeoutSeconds = 10;
  options.maxBodyBytes = kMaxAnswerBytes;
  // A failed transfer reports status 0, which checkAnswered takes as a failure.
  check_ = http_->get(options, platform::wholeAnswerHandlers([this](int status, const std::string& body) {
                        checkAnswered(status, body);
                      }));
}

void SNSHelper::checkAnswered(int status, const std::string& body) {
  // The finished request is let go first, so that a later sign-out or check does not cancel it.
  check_.reset();
  // A server in trouble has not answered the question.
  if (status != 200) {
    checkFailed();
    return;
  }
  // A 200 answer resets the wait even if its body cannot be parsed or refuses the user; such an
  // answer is not retried.
  retryDelay_ = kFirstRetryDelay;
  if (auto answer = platform::parseJson(body)) {
    const platform::Value& state = platform::get(*answer, "state");
    const platform::Value& data = platform::get(*answer, "data");
    const platform::Value& id = platform::get(data, "qvid");
    const platform::Value& name = platform::get(data, "nickName");
    // Only an answer that names the user signs in: a valid code and a
    // positive id (a number, or text holding one).
    const std::int64_t idValue = id.is_number() || id.is_string() ? platform::int64Value(id) : 0;
    // A refusal leaves the flag as it was, so didLogin below is no proof of a sign-in.
    if (platform::intValue(platform::get(state, "code")) == 1 && idValue > 0) {
      qvid_ = std::to_string(idValue);
      qvname_ = platform::stringValue(name);
      isLoginQV_ = true;
    }
  }
  if (SNSHelperDelegate* live = liveDelegate()) {
    Ref<platform::Object> hold = delegateObject_.lock();
    live->didLogin(this);
  }
}

void SNSHelper::checkFailed() {
  check_.reset();
  // Tried again after a wait that doubles up to the cap; never signed in
  // meanwhile.
  const double delay = retryDelay_;
  retryDelay_ = std::min(retryDelay_ * 2, kMaxRetryDelay);
  platform::WeakRef<SNSHelper> self(this);
  retryTimer_ = platform::RunLoop::main().scheduleTimer(delay, false, [self] {
    if (Ref<SNSHelper> helper = self.lock()) {
      // The timer has fired and its id is spent; loadQVdata's cancelRetry then finds nothing to
      // cancel.
      helper->retryTimer_ = 0;
      helper->loadQVdata();
    }
  });
}

// An id of 0 means no timer. The length of the next wait is left alone; the callers decide whether
// the back-off starts over.
void SNSHelper::cancelRetry() {
  if (retryTimer_ != 0) platform::RunLoop::main().cancelTimer(retryTimer_);
  retryTimer_ = 0;
}

void SNSHelper::cancelInitRetry() {
  if (initRetryTimer_ != 0) platform::RunLoop::main().cancelTimer(initRetryTimer_);
  initRetryTimer_ = 0;
}

// ---- Payment ----

void SNSHelper::onPayPageUnopened(const platform::Notification& note) {
  const platform::Value& address = note.value;
  // The alert needs the page's address, so a notification without a text value is dropped
  // silently.
  if (!address.is_string()) return;
  gameui::AlertManager::shared()->showMessageWithConfirm(
      gameui::localizedFormat("sns_helper_pay_page_unopened", {platform::stringValue(address)}), nullptr, {});
}

void SNSHelper::purchase(const platform::Dict& order) { purchase(order, nullptr, platform::Selector<>()); }

void SNSHelper::purchase(const platform::Dict& order, platform::Object* target,
                         const platform::Selector<>& call) {
  purchase(order, target, call, nullptr);
}

void SNSHelper::purchase(const platform::Dict& order, platform::Object* target,
                         const platform::Selector<>& call, platform::Object* other) {
  (void)target;
  (void)call;
  (void)other;
  // The order id travels as customInfo. The callback arguments above are ignored, so a caller
  // learns nothing of the outcome here.
  platform::Dict payment{{"allowContinuousPay", true},
                         {"customInfo", platform::stringValue(platform::get(order, "gorder"))},
                         {"payAmount", platform::intValue(platform::get(order, "price"))}};
  sdk_.pay(payment);
}
