#pragma once
// The account and payment SDK of the game channel: a closed library of the
// channel operator that the client only calls. This is the interface the
// client uses; the process has one SDK, by default the stand-in
// (StandinChannelSdk), which signs in against the stand-in's web server.
//
// The SDK reports on the process's notification centre
// (NotificationCenter::shared()), on the main thread, with the names below.
// The payload of the first two is a boolean value: whether the step
// succeeded. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

// Initialisation finished (payload: success).
inline constexpr std::string_view kChannelSdkInitFinished = "ChannelSdkInitFinished";
// The login screen closed after a sign-in (payload: success).
inline constexpr std::string_view kChannelSdkLoginFinished = "ChannelSdkLoginFinished";
// The login screen closed without a sign-in.
inline constexpr std::string_view kChannelSdkExitWithoutLogin = "ChannelSdkExitWithoutLogin";
// The account signed out.
inline constexpr std::string_view kChannelSdkLogout = "ChannelSdkLogout";
// A payment ended.
inline constexpr std::string_view kChannelSdkPayFinished = "ChannelSdkPayFinished";
// The pay page of an order could not be shown: no browser opened it (payload:
// the page's address, a text). The order waits to be paid there.
inline constexpr std::string_view kChannelSdkPayPageUnopened = "ChannelSdkPayPageUnopened";

class ChannelSdk {
 public:
  virtual ~ChannelSdk() = default;

  // The process's SDK: the one installed with setShared, else a stand-in
  // made on first use.
  static ChannelSdk& shared();
  // Installs `sdk` (not owned; the caller keeps it alive while installed);
  // null puts the stand-in back.
  static void setShared(ChannelSdk* sdk);

  // ---- Configuration, before initialise ----
  virtual void setDebugMode(bool debug) = 0;
  // The operator's identifiers of the game.
  virtual void setCpId(std::int64_t cpId) = 0;
  virtual void setGameId(std::int64_t gameId) = 0;
  virtual void setServerId(std::int64_t serverId) = 0;
  virtual void setLogLevel(int level) = 0;
  virtual void setGameName(const std::string& name) = 0;
  virtual void setOrientation(int orientation) = 0;

  // Starts the SDK; kChannelSdkInitFinished follows later.
  virtual void initialise() = 0;
  // Opens the login screen; kChannelSdkLoginFinished (or
  // kChannelSdkExitWithoutLogin) follows later.
  virtual void login() = 0;
  // The user centre and what it offers.
  virtual void setHidePaymentHistory(bool hide) = 0;
  virtual void setAllowChangeAccount(bool allow) = 0;
  virtual void enterUserCenter() = 0;

  // The session id of the signed-in account ("" before a sign-in). A secret:
  // never logged.
  virtual std::string sessionId() const = 0;
  // Whether the SDK runs in its debug mode.
  virtual bool isDebugMode() const = 0;

  // Pays for an order: {"allowContinuousPay": bool, "customInfo": text,
  // "payAmount": integer}. kChannelSdkPayFinished follows later.
  virtual void pay(const Dict& payment) = 0;
};

}  // namespace platform
