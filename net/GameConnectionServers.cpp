// GameConnection: the server list and the player list of a game server.
#include <memory>
#include <string>
#include <utility>

#include "net/GameConnection.h"
#include "net/gameLinkSettings.h"
#include "net/gameNotifications.h"
#include "platform/app/Device.h"
#include "platform/crypto/Aes.h"
#include "platform/foundation/Strings.h"
#include "platform/foundation/WeakRef.h"

using platform::Bytes;
using platform::ByteView;
using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// Seconds a fetch of the server list and of a player list may take.
constexpr double kServersInfoTimeout = 180.0;
constexpr double kServerPlayersTimeout = 60.0;

// For bundle version 1.2 the path ends in servers.1.2.dat when enciphered and in servers.1.2 when
// plain.
std::string serversInfoUrl(bool enciphered) {
  return gameWebServer() + "/game/config/qy/servers." + platform::Device::current().bundleVersion() +
         (enciphered ? ".dat" : "");
}

// The JSON value of a list body: deciphered and stripped of the zero bytes
// that fill the last block when `enciphered`; nothing when it does not
// decipher or parse.
std::optional<Value> decodeListBody(ByteView body, bool enciphered) {
  // Declared outside the branch because body is pointed at these bytes below; they must live until
  // the parse has read them.
  std::optional<Bytes> plain;
  if (enciphered) {
    const std::string key = gameReplyKey();
    plain = platform::crypto::aes128EcbDecrypt(body, platform::asView(key));
    if (!plain) return std::nullopt;
    while (!plain->empty() && plain->back() == 0) plain->pop_back();
    body = *plain;
  }
  return platform::parseJson(platform::asString(body));
}

bool serverListIs2xx(int status) { return status >= 200 && status < 300; }

// Handlers that gather the body of a 2xx response into `body`, which stays
// empty for any other status.
platform::HttpHandlers bodyGatherer(const std::shared_ptr<std::optional<Bytes>>& body) {
  // The optional carries the status as well as the bytes: a 2xx response with no content leaves an
  // empty buffer, while any other status leaves no buffer at all. The callers treat only the
  // latter as a failed fetch.
  platform::HttpHandlers handlers;
  handlers.response = [body](const platform::HttpResponse& response) {
    if (serverListIs2xx(response.status)) body->emplace();
  };
  handlers.data = [body](ByteView chunk) {
    if (*body) (*body)->insert((*body)->end(), chunk.begin(), chunk.end());
  };
  return handlers;
}

}  // namespace

// Gives nothing unless the top level of the JSON is an object, so a list that parses to another
// type counts as undecodable.
std::optional<Dict> GameConnection::decodeServersInfo(ByteView body, bool enciphered) {
  auto value = decodeListBody(body, enciphered);
  if (!value || !value->is_object()) return std::nullopt;
  return std::move(value->get_object());
}

std::optional<List> GameConnection::decodeServerPlayers(ByteView body) {
  auto value = decodeListBody(body, true);
  if (!value || !value->is_array()) return std::nullopt;
  return std::move(value->get_array());
}

platform::HttpClient& GameConnection::httpClient() {
  if (!httpClient_) httpClient_ = std::make_unique<platform::HttpClient>(platform::RunLoop::main());
  return *httpClient_;
}

// A list already loaded is announced again without a fetch. While a fetch is running a second call
// starts nothing, as the notification that ends the fetch serves both callers.
void GameConnection::loadServersInfo() {
  if (serverInfo_.is_object()) {
    post(kConnPost_getServersInfo);
    return;
  }
  if (serversRequest_ && serversRequest_->isActive()) return;
  doLoadServersInfo(true);
}

// Replaces any fetch still running, so that one request at a time reports to didLoadServersInfo.
void GameConnection::doLoadServersInfo(bool enciphered) {
  if (serversRequest_) serversRequest_->cancel();
  platform::HttpRequestOptions options;
  options.url = serversInfoUrl(enciphered);
  options.timeoutSeconds = kServersInfoTimeout;
  // The body, kept only when the status is 2xx.
  auto body = std::make_shared<std::optional<Bytes>>();
  platform::HttpHandlers handlers = bodyGatherer(body);
  // The shared buffer is read when the response ends, not when the handler is made; at this point
  // it is still empty.
  handlers.finished = [this, body, enciphered] { didLoadServersInfo(enciphered, *body); };
  handlers.failed = [this, enciphered](const platform::HttpError&) { didLoadServersInfo(enciphered, {}); };
  serversRequest_ = httpClient().get(options, std::move(handlers));
}

// Ends a fetch in one of three ways: the list is stored and announced, the error is announced, or
// the plain list is tried. A failed transfer or a status outside 2xx arrives here without a body
// and is never retried.
void GameConnection::didLoadServersInfo(bool enciphered, const std::optional<Bytes>& body) {
  Ref<GameConnection> self(this);
  // Cleared before anything is posted, so an observer that calls loadServersInfo() again does not
  // find this finished request in the way.
  serversRequest_.reset();
  if (!body) {
    post(kConnPost_getServersInfoError);
    return;
  }
  auto info = decodeServersInfo(*body, enciphered);
  if (!info) {
    // The retry happens at most once: it comes back with enciphered false, so a plain list that
    // does not decode ends in the error notification.
    if (enciphered && gameServerListPlainFallback()) {
      doLoadServersInfo(false);
    } else {
      post(kConnPost_getServersInfoError);
    }
    return;
  }
  // Read before the dictionary is moved into serverInfo_, which leaves info without dependable
  // contents.
  const std::int32_t current = platform::intValue(platform::get(*info, "current"));
  serverInfo_ = std::move(*info);
  currentServerId_ = current;
  recommendServerId_ = current;
  post(kConnPost_getServersInfo);
}

void GameConnection::reloadServersInfo() {
  platform::RunLoop& loop = platform::RunLoop::main();
  loop.cancelTimer(reloadTimer_);
  reloadTimer_ = loop.scheduleTimer(0.05, false, [link = platform::WeakRef<GameConnection>(this)] {
    if (Ref<GameConnection> self = link.lock()) {
      self->reloadTimer_ = 0;
      self->loadServersInfo();
    }
  });
}

// The first entry with the id wins, and entries without an id are passed over. The reference
// points into serverInfo_, so it must not be kept across a load that replaces the list.
const Value& GameConnection::getServerInfoById(std::int32_t id) const {
  for (const Value& entry : platform::listValue(platform::get(serverInfo_, "servers"))) {
    const Value& entryId = platform::get(entry, "id");
    if (!entryId.is_null() && platform::intValue(entryId) == id) return entry;
  }
  return platform::nullValue();
}

std::optional<std::string> GameConnection::getServerHost(std::int32_t id) const {
  const Value& host = platform::get(getServerInfoById(id), "host");
  if (!host.is_string() || host.get_string().empty()) return std::nullopt;
  return std::string(host.get_string());
}

// A missing, zero or negative port falls back to the default. getGameApiPath reads the raw port
// instead, so there a server without one has no path.
std::int32_t GameConnection::getServerPort(std::int32_t id) const {
  const std::int32_t port = platform::intValue(platform::get(getServerInfoById(id), "port"));
  return port > 0 ? port : kDefaultServerPort;
}

// Statuses 0, 3 and 4 bar entry; any other number lets the player in.
bool GameConnection::checkServerCanEnter(std::int32_t id) const {
  const std::int32_t status = platform::intValue(platform::get(getServerInfoById(id), "status"));
  return status != 0 && status != 3 && status != 4;
}

// Null means that no list is loaded or "servers" is no array, which a caller can tell from an
// empty list. The pointer is into serverInfo_ and goes stale when that is replaced.
const List* GameConnection::getAllServer() const {
  const Value& servers = platform::get(serverInfo_, "servers");
  return servers.is_array() ? &servers.get_array() : nullptr;
}

const List& GameConnection::getAllActivity() const {
  return platform::listValue(platform::get(serverInfo_, "activity"));
}

// A db_path of "a/b" with a db_ver of 7 gives "a/b/7"; both must be present.
std::optional<std::string> GameConnection::getDBPath() const {
  const Value& path = platform::get(serverInfo_, "db_path");
  const Value& version = platform::get(serverInfo_, "db_ver");
  if (path.is_null() || version.is_null()) return std::nullopt;
  return platform::stringValue(path) + "/" + platform::stringValue(version);
}

std::optional<std::string> GameConnection::getGameApiPath(std::int32_t serverId) const {
  const auto host = getServerHost(serverId);
  const std::int32_t port = platform::intValue(platform::get(getServerInfoById(serverId), "port"));
  // The API listens one above the game port, so 65535 is refused because 65536 is no port. A game
  // port of 8000 gives 8001.
  if (!host || port <= 0 || port >= 65535) return std::nullopt;
  return "http://" + *host + ":" + std::to_string(port + 1) + "/api/game";
}

// Asks the server's API for the players of one user and hands call either the list or a null
// value. Having no API path, a failed transfer, a status outside 2xx and a body that does not
// decode all give null, while an account without players gives an empty list.
void GameConnection::getServerPlayers(const Value& userInfo, std::int32_t serverId, platform::Object* target,
                                      ServerPlayersCall call) {
  if (!target || !call) return;
  // The answer goes to the target only while it lives, from a later turn.
  auto answer = [target = platform::WeakRef<platform::Object>(target), call](const Value& players) {
    // The strong reference keeps the target alive until call returns.
    if (Ref<platform::Object> alive = target.lock()) call(alive.get(), players);
  };
  const auto apiPath = getGameApiPath(serverId);
  if (!apiPath) {
    // Posted rather than called directly, so that the caller is never answered from inside its own
    // call.
    platform::RunLoop::main().post([answer] { answer(Value()); });
    return;
  }
  platform::HttpRequestOptions options;
  // Both values are escaped, so an "&" or "=" inside an id cannot split the query.
  options.url = *apiPath + "/userPlayers?sns=" +
                platform::percentEncode(platform::stringValue(platform::get(userInfo, "SNSID"))) +
                "&sid=" + platform::percentEncode(platform::stringValue(platform::get(userInfo, "sid")));
  options.timeoutSeconds = kServerPlayersTimeout;
  // The request is held by its own handlers until it ends, which releases them.
  auto request = std::make_shared<Ref<platform::HttpRequest>>();
  auto body = std::make_shared<std::optional<Bytes>>();
  platform::HttpHandlers handlers = bodyGatherer(body);
  // Capturing request, though it is not used here, is what keeps the transfer referenced after
  // this method returns.
  handlers.finished = [request, body, answer] {
    std::optional<List> players = *body ? decodeServerPlayers(**body) : std::nullopt;
    answer(players ? Value(std::move(*players)) : Value());
  };
  handlers.failed = [request, answer](const platform::HttpError&) { answer(Value()); };
  *request = httpClient().get(options, std::move(handlers));
}
