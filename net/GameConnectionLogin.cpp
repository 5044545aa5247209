// The connection and the login sequence of GameConnection.

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "data/DeviceIdentity.h"
#include "data/GameConfigure.h"
#include "net/GameConnection.h"
#include "net/GameLinkTcpSocket.h"
#include "net/gameNotifications.h"
#include "net/gameRequestFormat.h"

using platform::Dict;
using platform::Value;

namespace {

// Judges the player, "enter" and "leave" replies as well as the two login ones; an "s" that does
// not read as 1 takes the failure path.
bool loginSucceeded(const Value& reply) { return platform::intValue(platform::get(reply, "s")) == 1; }

// Why a sign-in stopped, in the words of its log line.
constexpr std::string_view kRefused = "connection refused";
constexpr std::string_view kTimedOut = "timed out";
constexpr std::string_view kClosed = "connection closed";
constexpr std::string_view kUnreadable = "unreadable reply";
constexpr std::string_view kSignInRefused = "sign-in refused";
constexpr std::string_view kNoAddress = "no address";

// The three timeouts share one wording. Kinds without a case of their own are told apart by the
// system code: ECONNREFUSED gets the fixed words, the rest the error's own message.
std::string failureOf(const platform::TcpSocketError& error) {
  using Kind = platform::TcpSocketError::Kind;
  switch (error.kind) {
    case Kind::ConnectTimeout:
    case Kind::ReadTimeout:
    case Kind::WriteTimeout:
      return std::string(kTimedOut);
    case Kind::ClosedByPeer:
      return std::string(kClosed);
    case Kind::HostNotFound:
      return "host not found";
    case Kind::BadArgument:
      return "no usable address";
    default:
      if (error.code.value() == ECONNREFUSED) return std::string(kRefused);
      return error.message;
  }
}

// A reply the server refused, or one that did not decode (which reads as
// the failure reply).
std::string_view refusalOf(const Value& reply) {
  return reply == GameConnectionRequest::failureReply() ? kUnreadable : kSignInRefused;
}

// The hardware name up to its first ",".
std::string upToComma(const std::string& text) { return text.substr(0, text.find(',')); }

}  // namespace

// Setting the state already held is silent, so the observer hears changes only. The new state is
// stored before the call, and an observer that asks actionType() reads it.
void GameConnection::setActionType(std::int32_t state) {
  if (state == actionType_) return;
  actionType_ = state;
  if (stateObserver_) stateObserver_(state);
}

void GameConnection::stopAll() {
  GameConnection& link = share();
  // Whoever waits for a reply hears that none will come.
  GameConnectionRequest::failPending(&link);
  // Has to follow failPending(), which works on the waiting requests that this takes out of the
  // list.
  GameConnectionRequest::removeAll();
  link.cancelDelayedCalls();
  link.stop();
}

// The account must be stored before connecting, because sendLoginSNS() reads it once the socket is
// up; loginType_ 1 is what makes socketDidConnect() send it.
void GameConnection::loginSNSUser(const Dict& userInfo) {
  loginType_ = 1;
  userInfo_ = userInfo;
  connection();
}

void GameConnection::loginLocalUser() {
  loginType_ = 0;
  connection();
}

// Takes the link to idle, replaces the socket client and makes sure the push listener is live.
// userInfo_ and the chosen server id are left alone, because the sign-in that follows reads them.
void GameConnection::initObjects() {
  setActionType(kStateIdle);
  closeReason_.clear();
  serverTime_ = 0;
  dropSocketClient();
  socketClient_ = make<GameLinkTcpSocket>(*this);
  setLinkSocket(socketClient_.get());
  preparePushListener();
}

void GameConnection::connection() {
  initObjects();
  // Set before connecting, since the socket's reports are handled by state.
  setActionType(kStateLoginSNS);
  std::optional<std::string> host = getServerHost(currentServerId_);
  if (!host || host->empty()) {
    // There is no host to name, so the log line gives the server id instead, such as "server 12".
    attemptAddress_ = fmt::format("server {}", currentServerId_);
    postTimeout(kNoAddress);
    return;
  }
  connectTo(*host, getServerPort(currentServerId_));
}

// Runs once the first connection has fully closed and uses the same socket client again. The
// address comes from the "loginSNS" reply kept in loginInfo_; an "ip" that is not text counts as
// no address.
void GameConnection::loginServer() {
  setActionType(kStateLoginServer);
  const Value& ip = platform::get(loginInfo_, "ip");
  std::string host = ip.is_string() ? std::string(ip.get_string()) : std::string();
  if (host.empty()) {
    attemptAddress_ = "the game address";
    postTimeout(kNoAddress);
    return;
  }
  connectTo(host, platform::int64Value(platform::get(loginInfo_, "port")));
}

// The address is recorded first because each failure prints it. The port comes in as 64 bits so
// that 65538 is still seen as too large; cut to 16 bits it would pass as 2.
void GameConnection::connectTo(const std::string& host, std::int64_t port) {
  attemptAddress_ = fmt::format("{}:{}", host, port);
  // A port outside 1...65535 is refused rather than cut to 16 bits.
  if (!socketClient_ || port < 1 || port > 65535) {
    postTimeout("no usable port");
    return;
  }
  platform::TcpSocketError error;
  // False means the attempt could not start, and `error` says why. Otherwise the outcome comes
  // later, through socketDidConnect() or socketDidDisconnect().
  if (!socketClient_->connect(host, static_cast<int>(port), kConnectTimeout, &error)) {
    postTimeout(failureOf(error));
  }
}

// The state tells which of the two connections came up. In 201 the "uid" and "key" from the first
// login are sent on; in 101 only a channel login sends anything, and a local one stays in 101.
void GameConnection::socketDidConnect(GameLinkSocket* /*socket*/, const std::string& /*host*/,
                                      std::uint16_t /*port*/) {
  readData();
  if (actionType_ == kStateLoginServer) {
    Dict params;
    params["user"] = platform::intValue(platform::get(loginInfo_, "uid"));
    params["key"] = platform::stringValue(platform::get(loginInfo_, "key"));
    request("login1", params, this, VX_SEL(GameConnection::didLoginServer));
  } else if (actionType_ == kStateLoginSNS) {
    if (loginType_ == 1) sendLoginSNS();
  }
}

void GameConnection::sendLoginSNS() {
  DeviceIdentity& device = DeviceIdentity::current();
  Dict params;
  params["t"] = platform::intValue(platform::get(userInfo_, "SNSID"));
  params["sid"] = platform::stringValue(platform::get(userInfo_, "sid"));
  params["session"] = platform::stringValue(platform::get(userInfo_, "session"));
  params["UDID"] = device.uniqueDeviceIdentifier();
  params["DT"] = device.deviceToken();
  params["MAC"] = device.macaddress();
  // A name like "abc8,1" is sent as "abc8"; one without a comma goes whole.
  params["DEV"] = upToComma(device.machineName());
  params["VER"] = device.systemVersion();
  request("loginSNS", params, this, VX_SEL(GameConnection::didLogin));
}

// Both outcomes close the first connection. On success state 102 is set before that, so the final
// closing report goes on to loginServer(). On failure postTimeout() has already set the state to
// 0, so the closing posts nothing more.
void GameConnection::didLogin(const Value& reply, const Value& /*args*/) {
  if (loginSucceeded(reply)) {
    loginInfo_ = platform::dictValue(platform::get(reply, "d"));
    serverTime_ = platform::int64Value(platform::get(loginInfo_, "time"));
    GameConfigure& store = GameConfigure::shared();
    store.setUserId(platform::intValue(platform::get(loginInfo_, "uid")));
    store.setServerId(currentServerId_);
    setActionType(kStateLoginSNSDone);
  } else {
    postTimeout(refusalOf(reply));
  }
  disconnect();
}

// One closing can be reported twice, first with `final` false and then true. In 202, for example,
// the first report posts the disconnect and sets state 0, and the second falls to the default
// case. Only 102 has to wait for the final report.
void GameConnection::socketDidDisconnect(GameLinkSocket* /*socket*/, bool final,
                                         const platform::TcpSocketError* error) {
  // Nothing more comes from the connection that has gone: what it still owed
  // gets the failure reply, and the bytes of a frame it had begun go. The
  // link's own exchanges end below, by its state.
  GameConnectionRequest::failPending(this);
  dropReceiveData();
  switch (actionType_) {
    case kStateLoginSNS:
    case kStateLoginServer:
      if (!closeReason_.empty()) {
        // A copy is passed because postTimeout() takes a view and clears closeReason_ before it
        // returns.
        postTimeout(std::string(closeReason_));
      } else {
        postTimeout(error ? failureOf(*error) : std::string(kClosed));
      }
      break;
    case kStateLoginSNSDone:
      // The socket takes a new connection only once it has closed.
      if (final) loginServer();
      break;
    case kStateLoggedIn:
    case kStateInGame:
      postDisconnect();
      break;
    default:
      break;
  }
}

// A refusal leaves the state at 201, so the closing report still takes the sign-in branch and
// prints closeReason_ in place of a plain "connection closed".
void GameConnection::didLoginServer(const Value& reply, const Value& /*args*/) {
  if (loginSucceeded(reply)) {
    setActionType(kStateLoggedIn);
    post(kConnPost_login);
  } else {
    // The closing ends the sign-in; it tells why.
    closeReason_ = refusalOf(reply);
    disconnect();
  }
}

void GameConnection::getPlayers() {
  request("players", std::string_view(), this, VX_SEL(GameConnection::didLoadPlayers));
}

void GameConnection::didLoadPlayers(const Value& reply, const Value& /*args*/) {
  if (!loginSucceeded(reply)) {
    // A refused list has no notice of its own; in 202 or 301 the closing it causes posts the
    // disconnect.
    disconnect();
    return;
  }
  const Value& players = platform::get(reply, "d");
  // Saved before the post, so observers that read the list from GameConfigure find the new one.
  GameConfigure::shared().savePlayerList(platform::listValue(players));
  post(kConnPost_playerList, players);
}

// In game the wish is parked in newInfo_ while "leave" is out. Its reply sets state 202 and calls
// this again, which then takes the direct path. A second call before that reply replaces the
// parked name and role.
void GameConnection::newPlayer(std::string_view name, std::int32_t roleId) {
  if (actionType_ == kStateInGame) {
    newInfo_ = Dict{{"rid", roleId}, {"name", name}};
    post(kConnPost_InGame_New);
    request("leave", std::string_view(), this, VX_SEL(GameConnection::didLeavePlayerInGame));
    return;
  }
  // The name travels as a text value, whatever characters it holds.
  Dict params{{"name", name}, {"rid", roleId}};
  request("new", params, this, VX_SEL(GameConnection::didNewPlayer));
}

void GameConnection::didLeavePlayerInGame(const Value& reply, const Value& /*args*/) {
  if (!loginSucceeded(reply)) {
    post(kConnPost_enterError, reply);
    return;
  }
  setActionType(kStateLoggedIn);
  // Taken out as it is read, so one "leave" creates at most one character. The state must already
  // be 202 here, or newPlayer() would ask to leave again.
  if (std::optional<Dict> info = std::exchange(newInfo_, std::nullopt)) {
    newPlayer(platform::stringValue(platform::get(*info, "name")),
              platform::intValue(platform::get(*info, "rid")));
  }
}

// A created character is entered straight away, by the "id" in the reply, after it has joined the
// stored list.
void GameConnection::didNewPlayer(const Value& reply, const Value& /*args*/) {
  if (!loginSucceeded(reply)) {
    post(kConnPost_CreateRoleError, reply);
    return;
  }
  const Value& player = platform::get(reply, "d");
  GameConfigure::shared().addPlayerToList(player);
  enterPlayer(platform::intValue(platform::get(player, "id")));
}

// In game, didPid_ carries the wanted character across the "leave". currentPlayerId_ already names
// it while that reply is still awaited.
void GameConnection::enterPlayer(std::int32_t playerId) {
  currentPlayerId_ = playerId;
  if (actionType_ == kStateInGame) {
    didPid_ = playerId;
    request("leave", std::string_view(), this, VX_SEL(GameConnection::didLeavePlayerChange));
  } else {
    enterCurrentPlayer();
  }
}

void GameConnection::enterCurrentPlayer() {
  post(kConnPost_start, Value(currentPlayerId_));
  request("enter", gameRequestFormat("id::{}", currentPlayerId_), this,
          VX_SEL(GameConnection::didEnterPlayer));
}

// Works from didPid_ because setCurrentPlayerId() can change currentPlayerId_ while the "leave" is
// out.
void GameConnection::didLeavePlayerChange(const Value& reply, const Value& /*args*/) {
  if (!loginSucceeded(reply)) {
    post(kConnPost_enterError, reply);
    return;
  }
  setActionType(kStateLoggedIn);
  post(kConnPost_start, Value(didPid_));
  request("enter", gameRequestFormat("id::{}", didPid_), this, VX_SEL(GameConnection::didEnterPlayer));
}

// A refusal keeps the state. After a switch the "leave" has already set 202, so the link then
// stays logged in with no character entered.
void GameConnection::didEnterPlayer(const Value& reply, const Value& /*args*/) {
  if (!loginSucceeded(reply)) {
    post(kConnPost_enterError, reply);
    return;
  }
  setActionType(kStateInGame);
  post(kConnPost_enter, platform::get(reply, "d"));
}

// State 102 counts as signing in, since the second connection is still to come. Either branch sets
// state 0, so the close that the caller asks for next posts no second notice.
void GameConnection::endLinkOnBadFrame() {
  if (actionType_ == kStateLoginSNS || actionType_ == kStateLoginSNSDone || actionType_ == kStateLoginServer) {
    postTimeout(kUnreadable);
  } else {
    std::fprintf(stderr, "GameConnection: a frame from the server is longer than the link takes; closing\n");
    postDisconnect();
  }
}

void GameConnection::postTimeout(std::string_view reason) {
  // The one line a failed sign-in leaves: where and why, never what was sent.
  std::fprintf(stderr, "GameConnection: cannot sign in at %s: %.*s\n", attemptAddress_.c_str(),
               static_cast<int>(reason.size()), reason.data());
  // Cleared so that this reason cannot be given for a later closing; the state goes to idle before
  // the post because observers run inside it.
  closeReason_.clear();
  setActionType(kStateIdle);
  post(kConnPost_connect_timeout);
}

void GameConnection::postDisconnect() {
  setActionType(kStateIdle);
  post(kConnPost_disconnect);
}

// The client is taken out of socketClient_ first, so the stop() within stopAll() finds none to
// close. Detaching it keeps its later closing from being reported to the link.
void GameConnection::logout() {
  // The connection outlives the stop long enough to carry "logout".
  Ref<GameLinkTcpSocket> client = std::exchange(socketClient_, nullptr);
  if (client) {
    client->detach();
    if (socket_ == client.get()) socket_ = nullptr;
  }
  stopAll();
  if (!client || !client->isConnected()) return;

  // The socket is put back just for this one frame. This has to come after stopAll(), which
  // empties the live list and would take the new request with it.
  socket_ = client.get();
  Ref<GameConnectionRequest> request = GameConnectionRequest::request();
  request->setRequestAction("logout");
  request->action();
  socket_ = nullptr;
  // Nothing waits for its reply; the frame is with the socket now.
  GameConnectionRequest::removeMemory(request.get());

  closingSockets_.push_back(client);
  platform::RunLoop& loop = platform::RunLoop::main();
  platform::RunLoop::TimerId timer =
      loop.scheduleTimer(kLogoutCloseDelay, false, [client] { client->close(); });
  // Set before closeAfterWriting(), so that even an immediate closing is heard. The connection
  // ends when the frame is written or when the timer fires, whichever is first; the handler then
  // cancels the timer and lets go of the kept reference.
  client->setClosedHandler([this, client, timer] {
    platform::RunLoop::main().cancelTimer(timer);
    std::erase(closingSockets_, client);
  });
  client->closeAfterWriting();
}

// Leaves the state alone; socketDidDisconnect() changes it when the closing is reported.
void GameConnection::disconnect() {
  if (socketClient_) socketClient_->close();
}

bool GameConnection::isConnection() const { return socketClient_ && socketClient_->isConnected(); }

void GameConnection::setServer_time(std::int64_t time) {
  serverTime_ = time;
  // serverTime_ keeps all 64 bits, while the store gets the value modulo 2^32: 4294967301 arrives
  // as 5.
  GameConfigure::shared().setTime(static_cast<std::int32_t>(static_cast<std::uint32_t>(time)));
}

// Clears what belongs to one session. The chosen server, the server list and the push handler
// stay, and dropping cRequest_ makes the next initObjects() build a new listener.
void GameConnection::stop() {
  currentPlayerId_ = 0;
  setActionType(kStateIdle);
  serverTime_ = 0;
  userInfo_.clear();
  loginInfo_.clear();
  newInfo_.reset();
  dropReceiveData();
  cRequest_.reset();
  dropSocketClient();
}

// Detached before closing, so the link is not told of a closing it caused itself. The local
// reference keeps the client alive until both calls are done.
void GameConnection::dropSocketClient() {
  if (!socketClient_) return;
  if (socket_ == socketClient_.get()) socket_ = nullptr;
  Ref<GameLinkTcpSocket> client = std::exchange(socketClient_, nullptr);
  client->detach();
  if (client->isConnected()) client->close();
}

void GameConnection::cancelDelayedCalls() {
  platform::RunLoop::main().cancelTimer(std::exchange(reloadTimer_, 0));
  // The member is emptied first, and the local reference keeps the fetch alive through cancel().
  if (Ref<platform::HttpRequest> fetch = std::exchange(serversRequest_, nullptr)) fetch->cancel();
}
