#pragma once
// The client's link to the game server. This part holds what every subsystem
// uses: the notification wrapper, the request operations, and the framing of
// the link: writing request frames, cutting the bytes the socket reads into
// frames and handing them to GameConnectionRequest; the connection and login
// sequence (GameConnectionLogin.cpp); the server list and the player list
// (GameConnectionServers.cpp).
//
// Framing rules the link keeps against a misbehaving server:
//   - the keep-alive chunk 00 00 00 04 is dropped only where a frame would
//     begin (no request ever has wire tag 0); inside a body the bytes are data;
//   - a frame is cut as soon as its last byte is buffered, a 6-byte frame with
//     an empty body too;
//   - a body longer than gameMaxBodyLength() ends the link: the read buffer is
//     dropped, the link ends as a lost link does ("ConnPost_connect_timeout"
//     while logging in, "ConnPost_disconnect" otherwise) and the socket is
//     told to close.
//
// Login sequence and link states (actionType()):
//     0  idle
//   101  first connection, to the chosen server: connecting, then "loginSNS"
//   102  "loginSNS" succeeded; the first connection is closing
//   201  second connection, to the address "loginSNS" gave: connecting, then "login1"
//   202  logged in, no character entered
//   301  a character is entered
// A link that cannot be made, a failed "loginSNS" or "login1", or any closing
// in 101 or 201 ends in 0 with "ConnPost_connect_timeout" and one line on the
// standard error: "GameConnection: cannot sign in at <host>:<port>: <reason>"
// (connection refused, timed out, connection closed, unreadable reply,
// sign-in refused, no address, ...); a closing in 202
// or 301 ends in 0 with "ConnPost_disconnect", posted once however many
// closing reports the socket makes. Any closing gives every request still
// waiting for its reply the failure reply (but the link's own, which these
// notices end). A refused "enter", or a refused "leave"
// before a switch or a creation in game, posts "ConnPost_enterError" with the
// reply and keeps the state. There is no heartbeat and no automatic
// reconnection.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/GameConnectionRequest.h"
#include "net/GameLinkSocket.h"
#include "net/GameLinkTcpSocket.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/Bytes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"
#include "platform/net/HttpClient.h"

class GameConnection : public platform::Object {
 public:
  // Link states.
  static constexpr std::int32_t kStateIdle = 0;
  static constexpr std::int32_t kStateLoginSNS = 101;
  static constexpr std::int32_t kStateLoginSNSDone = 102;
  static constexpr std::int32_t kStateLoginServer = 201;
  static constexpr std::int32_t kStateLoggedIn = 202;
  static constexpr std::int32_t kStateInGame = 301;
  // Seconds a connection may take to come up.
  static constexpr double kConnectTimeout = 8.0;
  // Seconds logout() waits for its "logout" frame to be written before it
  // closes the connection anyway.
  static constexpr double kLogoutCloseDelay = 1.0;
  // The game port of a server entry without a usable one.
  static constexpr std::int32_t kDefaultServerPort = 8002;

  // Most bytes one read asks for: a whole large reply arrives in few reads
  // (the frames are cut from the read buffer whatever the chunk sizes).
  static constexpr std::size_t kReadLength = 64 * 1024;

  // The one link of the process, made on first use.
  static GameConnection& share();

  // Notifications on the default centre: observers run synchronously, on the
  // posting thread, before post returns. A target removes itself with
  // removePostTarget before it goes.
  static void post(std::string_view name, platform::Value object = {});
  static void post(std::string_view name, Ref<platform::Object> object);
  static void addPost(std::string_view name, platform::Object* target,
                      platform::NotificationCenter::Observer call);
  static void removePostTarget(platform::Object* target);

  // Sends the action with parameters parsed from a parameter text
  // (gameRequestFormat.h) or given as a dictionary (left out when empty).
  // Target and call may be absent; the call receives the reply and `arg`.
  static void request(std::string_view action, std::string_view format, platform::Object* target,
                      GameReplyCall call);
  static void request(std::string_view action, const platform::Dict& data, platform::Object* target,
                      GameReplyCall call);
  static void request(std::string_view action, std::string_view format, platform::Object* target,
                      GameReplyCall call, platform::Dict arg);
  static void request(std::string_view action, const platform::Dict& data, platform::Object* target,
                      GameReplyCall call, platform::Dict arg);
  // Live requests aimed at `target` forget it; their replies are posted as
  // "ConnPost_writeDataSecurity" instead.
  static void freeRequest(const platform::Object* target);

  // The socket the link writes to and reads from; not held, cleared by its
  // owner before it goes. Null: requests stay in the live list unsent.
  GameLinkSocket* linkSocket() const { return socket_; }
  void setLinkSocket(GameLinkSocket* socket) { socket_ = socket; }

  // Writes the request's frame under the request's tag, then queues a read.
  void sendRequest(GameConnectionRequest* request);
  // Queues one read of at most kReadLength bytes.
  void readData();
  // The length of the whole frame at the start of the read buffer (header
  // included), 0 when it is not all there yet. Drops keep-alive chunks at
  // the start of the buffer first.
  std::size_t loadReceiveLength();
  // The socket read `data`: cuts every whole frame out of the read buffer.
  void socket(GameLinkSocket* socket, platform::ByteView data, std::int64_t tag);
  // The socket wrote the frame written under `tag`.
  void socket(GameLinkSocket* socket, std::int64_t tag);
  // Drops the bytes read but not yet cut into frames.
  void dropReceiveData();
  // The link's one zlib inflater: every reply body is inflated with it, so
  // that zlib's state is made once per link rather than once per reply.
  platform::crypto::Inflater& replyInflater() { return replyInflater_; }

  // The push listener: a request on the push tag aimed at the link, made
  // and put in the live list unless it is there. Unlike other requests it
  // keeps its target after each delivery.
  void preparePushListener();
  // Receives every push (GameConnectionPushes.cpp): a push whose "s" is 1
  // updates the player state and posts its notifications by its "f",
  // compared without regard to case; then the push handler, when one is
  // set, sees it too.
  void didReceivePush(const platform::Value& reply, const platform::Value& args);
  void setPushHandler(std::function<void(const platform::Value&)> handler) {
    pushHandler_ = std::move(handler);
  }

  // ---- Connection and login (GameConnectionLogin.cpp).
  // Ends all activity: empties the live request list (each request still
  // waiting for its reply gets the failure reply on the next turn of the
  // main run loop, GameConnectionRequest::failPending), sets the tag counter
  // back, cancels the link's delayed calls and the server-list fetch under
  // way, and stops the link.
  static void stopAll();
  // A channel login with the channel's account dictionary ("SNSID", "sid",
  // "session"): keeps a copy, then connects to the chosen server.
  void loginSNSUser(const platform::Dict& userInfo);
  // A local login: connects to the chosen server and sends nothing.
  void loginLocalUser();
  // Connects to the chosen server (state 101).
  void connection();
  // Connects to the game address "loginSNS" gave (state 201).
  void loginServer();
  // Sends "players"; the list is stored and posted as "ConnPost_playerList".
  void getPlayers();
  // Creates a character; in game, leaves the entered one first.
  void newPlayer(std::string_view name, std::int32_t roleId);
  // Enters a character; in game, leaves the entered one first.
  void enterPlayer(std::int32_t playerId);
  void enterCurrentPlayer();
  // Stops the link, then says "logout" to the server: the frame is written
  // and the connection closed after it (or after kLogoutCloseDelay).
  void logout();
  // Closes the socket; the link ends by its state as for any closing.
  void disconnect();
  bool isConnection() const;
  bool isDidEnterServer() const { return actionType_ > kStateLoginServer; }

  std::int32_t actionType() const { return actionType_; }
  // Told every change of the link state, for diagnostics and tests.
  void setStateObserver(std::function<void(std::int32_t)> observer) { stateObserver_ = std::move(observer); }
  std::int32_t loginType() const { return loginType_; }
  // Stores the server time and hands its low 32 bits to GameConfigure.
  void setServer_time(std::int64_t time);
  std::int64_t server_time() const { return serverTime_; }

  // Reply handlers.
  void didLogin(const platform::Value& reply, const platform::Value& args);
  void didLoginServer(const platform::Value& reply, const platform::Value& args);
  void didLoadPlayers(const platform::Value& reply, const platform::Value& args);
  void didNewPlayer(const platform::Value& reply, const platform::Value& args);
  void didLeavePlayerInGame(const platform::Value& reply, const platform::Value& args);
  void didLeavePlayerChange(const platform::Value& reply, const platform::Value& args);
  void didEnterPlayer(const platform::Value& reply, const platform::Value& args);
  // Socket reports: the connection is up; the connection is closing with an
  // error (`final` false) or has closed (`final` true).
  void socketDidConnect(GameLinkSocket* socket, const std::string& host, std::uint16_t port);
  // `error` says why, when the socket knows.
  void socketDidDisconnect(GameLinkSocket* socket, bool final,
                           const platform::TcpSocketError* error = nullptr);

  // ---- Ids of the chosen server and character (plain accessors).
  std::int32_t currentServerId() const { return currentServerId_; }
  void setCurrentServerId(std::int32_t id) { currentServerId_ = id; }
  std::int32_t currentPlayerId() const { return currentPlayerId_; }
  void setCurrentPlayerId(std::int32_t id) { currentPlayerId_ = id; }
  std::int32_t recommendServerId() const { return recommendServerId_; }
  void setRecommendServerId(std::int32_t id) { recommendServerId_ = id; }

  // ---- The server list and the player list (GameConnectionServers.cpp).
  // The list comes from the game's web server (gameWebServer()) as
  // "/game/config/qy/servers.<bundle version>.dat", enciphered like reply
  // bodies but not compressed, or without ".dat" as plain JSON; a game
  // server's player list comes from its game API path. Fetches run on the
  // main run loop and report from later turns of it.
  //
  // The decoded server list, null until it has loaded.
  const platform::Value& serverInfo() const { return serverInfo_; }
  void setServerInfo(platform::Value info) { serverInfo_ = std::move(info); }

  // Posts "ConnPost_getServersInfo" at once when the list has loaded; does
  // nothing while a fetch is under way (its end posts); otherwise fetches
  // the enciphered list.
  void loadServersInfo();
  // Fetches the enciphered or the plain list, in place of any fetch under
  // way. A list that parses becomes serverInfo(), its "current" the current
  // and the recommended server, and "ConnPost_getServersInfo" is posted. An
  // enciphered list that does not parse is fetched plain when
  // gameServerListPlainFallback() is on; every other failure (no answer, a
  // status other than 2xx, a list that does not parse) posts
  // "ConnPost_getServersInfoError".
  void doLoadServersInfo(bool enciphered);
  // loadServersInfo() 0.05 s later, on the main run loop.
  void reloadServersInfo();

  // The first entry of "servers" whose integer "id" is `id`; null when there
  // is no list or no such entry.
  const platform::Value& getServerInfoById(std::int32_t id) const;
  // The entry's "host", nothing when the entry has none (or an empty one).
  std::optional<std::string> getServerHost(std::int32_t id) const;
  // The entry's integer "port" when it is above 0, otherwise kDefaultServerPort.
  std::int32_t getServerPort(std::int32_t id) const;
  // False when the entry's integer "status" is 0, 3 or 4, or there is no entry.
  bool checkServerCanEnter(std::int32_t id) const;
  bool checkCurrentServerCanEnter() const { return checkServerCanEnter(currentServerId_); }
  // "servers", null when there is no list or it has no such array.
  const platform::List* getAllServer() const;
  // "activity"; an empty list when there is none.
  const platform::List& getAllActivity() const;
  // "<db_path>/<db_ver>"; nothing before the list has loaded or when it lacks
  // either of them.
  std::optional<std::string> getDBPath() const;
  // "http://<host>:<port + 1>/api/game" of the entry; nothing without an
  // entry, without a host, or with a port outside 1..65534.
  std::optional<std::string> getGameApiPath(std::int32_t serverId) const;
  // The method that receives a game server's player list: the list, or null
  // when it could not be fetched.
  using ServerPlayersCall = platform::Selector<const platform::Value&>;
  // Fetches "<game API path>/userPlayers?sns=<SNSID>&sid=<sid>" (values of
  // `userInfo`, percent-encoded) and calls `call` on `target` once, from a
  // later turn of the main run loop, with the list (a JSON array), or with
  // null on any failure (no game API path, no answer, a status other than
  // 2xx, a body that does not decode). The target is not held: one that has
  // gone by then is not called. Without a target or a call nothing is fetched.
  void getServerPlayers(const platform::Value& userInfo, std::int32_t serverId, platform::Object* target,
                        ServerPlayersCall call);

  // The server list in a response body: deciphered with the reply key when
  // `enciphered` (the zero bytes that fill its last block dropped), then
  // parsed; nothing unless it is a JSON object.
  static std::optional<platform::Dict> decodeServersInfo(platform::ByteView body, bool enciphered);
  // A player list body: deciphered likewise and parsed; nothing unless it is
  // a JSON array.
  static std::optional<platform::List> decodeServerPlayers(platform::ByteView body);

 private:
  // The body length in the buffered header exceeds the cap.
  bool headerOverCap() const;
  // The bytes read but not yet cut into frames.
  platform::ByteView pendingReceiveData() const;

  // Login helpers.
  void initObjects();
  // Connects the current socket client to the address, kept for the log
  // line; a connection that cannot start ends the sign-in.
  void connectTo(const std::string& host, std::int64_t port);
  void sendLoginSNS();
  // Ends the sign-in: one line on the standard error naming the address
  // tried and `reason`, state 0, "ConnPost_connect_timeout".
  void postTimeout(std::string_view reason);
  void postDisconnect();
  // The server broke the framing: ends the link as a lost link ends.
  void endLinkOnBadFrame();
  void stop();
  // The socket client stops reporting to the link; it is closed when connected.
  void dropSocketClient();
  // The reload timer and the server-list fetch: neither reports afterwards.
  void cancelDelayedCalls();
  void setActionType(std::int32_t state);

  std::int32_t currentServerId_ = 0;
  std::int32_t currentPlayerId_ = 0;
  std::int32_t recommendServerId_ = 0;
  platform::Value serverInfo_;

  std::int32_t actionType_ = kStateIdle;
  std::function<void(std::int32_t)> stateObserver_;
  std::int32_t loginType_ = 0;
  platform::Dict userInfo_;
  platform::Dict loginInfo_;
  std::optional<platform::Dict> newInfo_;
  std::int64_t serverTime_ = 0;
  std::int32_t didPid_ = 0;
  Ref<GameLinkTcpSocket> socketClient_;
  // The address of the sign-in's connection ("host:port"), and why a closing
  // the link asked for ends it.
  std::string attemptAddress_;
  std::string closeReason_;
  // Sockets closing after logout, kept until they have closed.
  std::vector<Ref<GameLinkTcpSocket>> closingSockets_;

  GameLinkSocket* socket_ = nullptr;
  // Bytes read; those before receiveStart_ are already cut into frames.
  platform::Bytes receiveData_;
  std::size_t receiveStart_ = 0;
  platform::crypto::Inflater replyInflater_;
  Ref<GameConnectionRequest> cRequest_;
  std::function<void(const platform::Value&)> pushHandler_;

  // ---- The server list and the player list (GameConnectionServers.cpp).
  // Made on first use, on the main run loop.
  platform::HttpClient& httpClient();
  // The end of a server list fetch: the body when it arrived with a 2xx
  // status, nothing when the fetch failed.
  void didLoadServersInfo(bool enciphered, const std::optional<platform::Bytes>& body);

  std::unique_ptr<platform::HttpClient> httpClient_;
  Ref<platform::HttpRequest> serversRequest_;
  platform::RunLoop::TimerId reloadTimer_ = 0;
};
