#pragma once
// The stand-in channel SDK. Its "login screen" signs in at once, without a
// screen, with the account of the settings: GET
// <ChannelSdkServer>/sdk/login?account=<ChannelSdkAccount> answers
// {"code": 1, "session": "<session id>"} for an account it accepts. Any
// other answer, or none, is a failed sign-in. Initialisation always
// succeeds; the user centre shows nothing.
//
// A payment sends the order to the channel site: GET
// <ChannelSdkServer>/sdk/pay?order=<customInfo>&amount=<payAmount>. An answer
// {"code": 1, "paid": true} (the site paid at once) finishes the payment with
// success; {"code": 1, "page": <path>} opens that pay page of the site in the
// desktop browser and finishes the payment with no success (the outcome
// reaches the game through its server alone); when no browser opens it (the
// opener cannot start, or ends in failure) kChannelSdkPayPageUnopened brings
// the page's address, for the game to show; any other answer, or none,
// finishes it with no success. A payment under way is not started again.
//
// Settings (user defaults, registered from the bundle's settings-defaults.json;
// never logged): "ChannelSdkServer", the base URL of the SDK's server
// (default "http://127.0.0.1:8080"), and "ChannelSdkAccount", the account
// name (default "vexplayer").
//
// Every report comes from a later turn of the main run loop, never from
// inside the call that caused it.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/sdk/ChannelSdk.h"

namespace platform {

class HttpClient;
class HttpRequest;
class RunLoop;

class StandinChannelSdk final : public ChannelSdk {
 public:
  // Reports on `loop`, which must be the calling thread's and outlive the SDK.
  explicit StandinChannelSdk(RunLoop& loop);
  ~StandinChannelSdk() override;
  StandinChannelSdk(const StandinChannelSdk&) = delete;
  StandinChannelSdk& operator=(const StandinChannelSdk&) = delete;

  void setDebugMode(bool debug) override { debug_ = debug; }
  void setCpId(std::int64_t cpId) override { cpId_ = cpId; }
  void setGameId(std::int64_t gameId) override { gameId_ = gameId; }
  void setServerId(std::int64_t serverId) override { serverId_ = serverId; }
  void setLogLevel(int level) override { logLevel_ = level; }
  void setGameName(const std::string& name) override { gameName_ = name; }
  void setOrientation(int orientation) override { orientation_ = orientation; }

  void initialise() override;
  // A sign-in already under way is not started again.
  void login() override;
  void setHidePaymentHistory(bool hide) override { hidePaymentHistory_ = hide; }
  void setAllowChangeAccount(bool allow) override { allowChangeAccount_ = allow; }
  void enterUserCenter() override {}

  std::string sessionId() const override { return session_; }
  bool isDebugMode() const override { return debug_; }
  void pay(const Dict& payment) override;

  // The longest answer of the sign-in read, in bytes.
  static constexpr std::int64_t kMaxAnswerBytes = 64 * 1024;

 private:
  void post(std::string_view name, Value value);
  void loginAnswered(int status, const std::string& body);
  void payAnswered(const std::string& server, int status, const std::string& body);
  static std::string serverAddress();

  RunLoop& loop_;
  std::unique_ptr<HttpClient> http_;
  Ref<HttpRequest> request_;
  Ref<HttpRequest> payRequest_;
  std::string session_;
  bool debug_ = false;
  std::int64_t cpId_ = 0;
  std::int64_t gameId_ = 0;
  std::int64_t serverId_ = 0;
  int logLevel_ = 0;
  std::string gameName_;
  int orientation_ = 0;
  bool hidePaymentHistory_ = false;
  bool allowChangeAccount_ = true;
  // Cleared by the destructor, so that reports posted earlier are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace platform
