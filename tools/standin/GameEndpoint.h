#pragma once
// The stand-in game server: listens on 127.0.0.1, reads request frames from
// any number of clients and answers each as scripted. It serves on a thread
// of its own; every call below may be made from any thread.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

#include "tools/standin/ActivityLog.h"
#include "tools/standin/GameFrames.h"

namespace standin {

// Error codes (rows of the sample world's "error" table) of refusals.
inline constexpr int kErrorBadRequest = 2;     // data the action cannot take
inline constexpr int kErrorUnknownAction = 8;  // an action the server does not know

// A scripted reply; "f" is always the request's action.
struct Reply {
  int status = 1;                                   // "s"
  std::optional<boost::json::value> message{};      // "m", left out when empty
  boost::json::value data = boost::json::object{};  // "d"
};

// Answers a request's action and data; nothing means the request gets no reply.
using ReplyHandler =
    std::function<std::optional<Reply>(const std::string& action, const boost::json::object& data)>;
// The same, seeing the whole request (which client sent it, too).
using RequestHandler = std::function<std::optional<Reply>(const Request& request)>;
// Looks at a request before its handler: a reply refuses the request with it
// (the handler does not run); nothing lets the request through.
using RequestGate = std::function<std::optional<Reply>(const Request& request)>;
// Runs a request's gate and handler (`handle`) and gives their reply; it may
// hold a lock or a transaction around them, and change the reply.
using RequestScope = std::function<std::optional<Reply>(const Request& request,
                                                        const std::function<std::optional<Reply>()>& handle)>;

class GameEndpoint {
 public:
  // Listens on 127.0.0.1:`port` (0: a port the system chooses) and starts
  // serving. Throws ListenError (Listening.h) when it cannot listen.
  explicit GameEndpoint(std::uint16_t port = 0);
  // Closes every connection and stops the thread.
  ~GameEndpoint();
  GameEndpoint(const GameEndpoint&) = delete;
  GameEndpoint& operator=(const GameEndpoint&) = delete;

  std::uint16_t port() const { return port_; }

  // Script. Actions without a handler go to the handler of other actions
  // (logged as unknown actions), and without one get {"s":1,"f":action,"d":{}}.
  // A request whose "d" is no object is refused with kErrorBadRequest before
  // the gate and the handlers.
  void onAction(const std::string& action, ReplyHandler handler);
  void onRequest(const std::string& action, RequestHandler handler);
  void onOtherActions(RequestHandler handler);
  // Every request passes `gate` first (none: every request passes).
  void setGate(RequestGate gate);
  // Every request's gate and handler run inside `scope` (none: on their own).
  void setScope(RequestScope scope);
  // Writes a line to `log` per connection opened and closed and per request
  // (none: no lines). The log must outlive the endpoint.
  void setLog(ActivityLog* log);
  // Holds the replies to `action` this long before sending them.
  void delayAction(const std::string& action, std::chrono::milliseconds delay);

  // Sends {"s":1,"f":name,"d":data} on the push tag to every connected client.
  void push(const std::string& name, boost::json::object data = {});
  // The same to one client (Request::connection); nothing when it has gone.
  // Pushed from a handler, it follows that handler's reply (unless the
  // reply is delayed). The same push to many clients in a row (a map's
  // change told to each player on it) is enciphered once.
  void pushTo(std::uint64_t connection, const std::string& name, boost::json::value data = boost::json::object());
  // The same push to each of `connections` (those gone are left out), in
  // their order: written and enciphered once, the same bytes sent to each.
  void pushToEach(const std::vector<std::uint64_t>& connections, const std::string& name,
                  boost::json::value data);
  // Called on the endpoint's thread with the number of each connection that
  // ends, however it ends (after its handlers have run).
  void onClose(std::function<void(std::uint64_t connection)> handler);

  // Sends the keep-alive chunk to every connected client, on its own write.
  void sendKeepAlive();
  // Closes every connection (the endpoint keeps listening).
  void dropAll();

  // Write modes for what the endpoint sends. Split: every frame goes out one
  // byte per write. Coalesce: the next `frames` frames to each connected
  // client are held and go out in a single write (keep-alives are not held).
  void splitWrites(bool on);
  void coalesceNext(int frames);

  // The most requests keepRequests keeps.
  static constexpr std::size_t kKeptRequests = 4096;
  // Keeps the requests decoded from now on for received(), the latest `limit`
  // of them; 0 stops keeping and forgets those kept. The endpoint keeps none
  // until asked, so that one serving for hours does not grow.
  void keepRequests(std::size_t limit = kKeptRequests);
  // The requests kept, in the order they came.
  std::vector<Request> received() const;
  // Waits up to `bound` until `count` requests have been decoded since the
  // endpoint started, kept or not; false otherwise.
  bool waitForRequests(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;
  // Waits up to `bound` until exactly `count` clients are connected.
  bool waitForConnections(std::size_t count,
                          std::chrono::milliseconds bound = std::chrono::seconds(10)) const;
  // The connections the endpoint's thread still holds in its list (a
  // connection leaves it when it closes).
  std::size_t listedConnections() const;

 private:
  class Connection;
  struct Io;

  // The reply frame to `request`, or nothing when scripted to stay silent;
  // `outcome` says which, for the log.
  std::optional<std::string> replyTo(const Request& request, std::string& outcome);
  // The frame of push `name` with `data`: the last one made again when it is
  // the same push.
  std::string pushFrame(const std::string& name, boost::json::value data);
  void log(const std::string& what);
  void recordRequest(Request request);
  void connectionOpened();
  // Takes a closed connection off the list; on the endpoint's thread.
  void connectionClosed(std::uint64_t id);
  std::chrono::milliseconds delayFor(const std::string& action) const;
  bool splitting() const;
  void accept();
  void forEachConnection(const std::function<void(Connection&)>& action);

  std::unique_ptr<Io> io_;
  std::uint16_t port_ = 0;
  std::uint64_t lastConnection_ = 0;  // the endpoint's thread only

  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::map<std::string, RequestHandler> handlers_;
  RequestHandler otherActions_;
  RequestGate gate_;
  RequestScope scope_;
  ActivityLog* log_ = nullptr;
  std::map<std::string, std::chrono::milliseconds> delays_;
  std::function<void(std::uint64_t)> closeHandler_;
  std::deque<Request> received_;
  std::size_t keptLimit_ = 0;  // 0: none kept
  std::size_t requestCount_ = 0;
  std::size_t connections_ = 0;
  bool split_ = false;
  // The last push frame made and the JSON text it carries.
  std::string lastPushJson_;
  std::string lastPushFrame_;

  std::thread thread_;
};

}  // namespace standin
