/*
 * Serves framed, enciphered JSON requests from many clients on one thread. A connection cuts the
 * received bytes into frames, decodes each, lets replyTo run the scope, gate and handler, and
 * queues the reply as a write. The acceptor, the connection list and the connections belong to the
 * endpoint's thread, and outside calls reach them through asio::post; the script, the counts and
 * the kept requests are guarded by mutex_. Handlers are copied under that mutex and run without
 * it, so they may call back into the endpoint.
 */
#include "tools/standin/GameEndpoint.h"

#include <array>
#include <boost/asio.hpp>
#include <boost/json/serialize.hpp>
#include <deque>
#include <future>
#include <iostream>
#include <utility>

#include "tools/standin/Listening.h"

namespace standin {

namespace asio = boost::asio;
using asio::ip::tcp;

// The work guard keeps run() from returning while no operation is pending. The list holds weak
// pointers, so it is the handlers of pending operations that keep a connection alive. `context`
// comes first because the guard and the acceptor are built on it and must go before it.
struct GameEndpoint::Io {
  asio::io_context context;
  asio::executor_work_guard<asio::io_context::executor_type> work = asio::make_work_guard(context);
  tcp::acceptor acceptor{context};
  // Open connections by number; a connection takes itself off when it closes.
  std::map<std::uint64_t, std::weak_ptr<Connection>> connections;
};

// One client. Lives on the endpoint's thread only.
class GameEndpoint::Connection : public std::enable_shared_from_this<Connection> {
 public:
  Connection(GameEndpoint& endpoint, tcp::socket socket, std::uint64_t id)
      : endpoint_(endpoint), socket_(std::move(socket)), id_(id) {}

  // Kept apart from the constructor because read() calls shared_from_this, which works only once a
  // shared_ptr owns the connection. no_delay lets small writes leave without waiting to be merged,
  // which matters when frames go out byte by byte.
  void start() {
    boost::system::error_code ignored;
    socket_.set_option(tcp::no_delay(true), ignored);
    read();
  }

  // Queues one frame, held back while coalescing, cut into bytes while splitting.
  void sendFrame(std::string bytes) {
    if (closed_) {
      return;
    }
    // With coalesceLeft_ at 3, the first two frames only add to held_; the third brings the count
    // to 0 and all three leave as one write. That batch goes to queue() whole even while splitting
    // is on.
    if (coalesceLeft_ > 0) {
      held_ += bytes;
      if (--coalesceLeft_ > 0) {
        return;
      }
      bytes = std::exchange(held_, {});
    } else if (endpoint_.splitting()) {
      for (char byte : bytes) {
        queue(std::string(1, byte));
      }
      return;
    }
    queue(std::move(bytes));
  }

  // Queues bytes as one write, outside the write modes.
  void queue(std::string bytes) {
    if (closed_) {
      return;
    }
    // Only one async_write may run on the socket at a time, so a new one starts here only when the
    // queue was empty. Otherwise the running write's handler goes on to it.
    writes_.push_back(std::move(bytes));
    if (writes_.size() == 1) {
      writeNext();
    }
  }

  void coalesce(int frames) { coalesceLeft_ = frames; }

  std::uint64_t id() const { return id_; }

  void close() {
    // A failed read and a failed write both lead here, and closing the socket makes pending
    // operations end with an error that leads here again. The flag lets only the first call
    // through, so connectionClosed lowers the count once per connection.
    if (closed_) {
      return;
    }
    closed_ = true;
    boost::system::error_code ignored;
    socket_.shutdown(tcp::socket::shutdown_both, ignored);
    socket_.close(ignored);
    endpoint_.log("connection " + std::to_string(id_) + " closed");
    endpoint_.connectionClosed(id_);
  }

 private:
  void read() {
    socket_.async_read_some(asio::buffer(chunk_), [self = shared_from_this()](auto ec, std::size_t n) {
      if (ec) {
        self->close();
        return;
      }
      self->cutter_.append(std::string_view(self->chunk_.data(), n));
      while (auto whole = self->cutter_.next()) {
        self->answer(*whole);
      }
      if (self->cutter_.failed()) {
        std::cerr << "standin: a request frame announced an overlong body; closing its connection\n";
        self->endpoint_.log("connection " + std::to_string(self->id_) + " request: overlong body, refused");
        self->close();
        return;
      }
      // A close may have run after this read finished but before its handler did, so the flag is
      // checked before reading on.
      if (!self->closed_) {
        self->read();
      }
    });
  }

  void answer(const std::string& whole) {
    auto request = decodeRequestBody(frameTag(whole), std::string_view(whole).substr(kHeaderSize));
    if (!request) {
      std::cerr << "standin: a request frame did not decode; ignored\n";
      endpoint_.log("connection " + std::to_string(id_) + " request tag " + std::to_string(frameTag(whole)) +
                    ": not a zlib JSON request, ignored");
      return;
    }
    request->connection = id_;
    std::string outcome;
    auto reply = endpoint_.replyTo(*request, outcome);
    endpoint_.log("connection " + std::to_string(id_) + " request tag " + std::to_string(request->tag) + " \"" +
                  ActivityLog::printable(request->action) + "\": " + outcome);
    // The delay is looked up before the request is moved away. Recording comes before sending, so
    // a waitForRequests caller can wake before the reply has left, though after the handler has
    // run.
    auto delay = endpoint_.delayFor(request->action);
    endpoint_.recordRequest(std::move(*request));
    if (!reply) {
      return;
    }
    if (delay.count() <= 0) {
      sendFrame(std::move(*reply));
      return;
    }
    // The timer's own handler holds it, since destroying a timer cancels its wait. Reading goes on
    // meanwhile, so a later request's reply can overtake a delayed one.
    auto timer = std::make_shared<asio::steady_timer>(socket_.get_executor(), delay);
    timer->async_wait([self = shared_from_this(), timer, bytes = std::move(*reply)](auto) mutable {
      self->sendFrame(std::move(bytes));
    });
  }

  void writeNext() {
    // The bytes stay at the front of the queue until the write ends because async_write does not
    // copy its buffer; appending to a deque leaves references to its elements valid.
    asio::async_write(socket_, asio::buffer(writes_.front()),
                      [self = shared_from_this()](auto ec, std::size_t) {
                        if (ec) {
                          self->close();
                          return;
                        }
                        self->writes_.pop_front();
                        if (!self->writes_.empty() && !self->closed_) {
                          self->writeNext();
                        }
                      });
  }

  GameEndpoint& endpoint_;
  tcp::socket socket_;
  std::uint64_t id_;
  std::array<char, 4096> chunk_{};
  FrameCutter cutter_;
  std::deque<std::string> writes_;
  std::string held_;
  int coalesceLeft_ = 0;
  bool closed_ = false;
};

namespace {

std::string replyJson(const std::string& action, const Reply& reply) {
  boost::json::object object;
  object["s"] = reply.status;
  if (reply.message) {
    object["m"] = *reply.message;
  }
  object["f"] = action;
  object["d"] = reply.data;
  return boost::json::serialize(object);
}

}  // namespace

GameEndpoint::GameEndpoint(std::uint16_t port) : io_(std::make_unique<Io>()) {
  // Listening comes before the thread starts, so a failure throws with no thread to join, and
  // port_ is set before the endpoint's thread can read it.
  port_ = listenOnLoopback(io_->acceptor, port);
  accept();
  thread_ = std::thread([this] { io_->context.run(); });
}

GameEndpoint::~GameEndpoint() {
  {
    // What the handler reaches may be going too; connections closed now are not reported.
    std::lock_guard lock(mutex_);
    closeHandler_ = nullptr;
  }
  // The list and the sockets belong to the endpoint's thread, so the shutdown is posted to it.
  // stop() makes run() return without working off the remaining handlers.
  asio::post(io_->context, [this] {
    boost::system::error_code ignored;
    io_->acceptor.close(ignored);
    forEachConnection([](Connection& connection) { connection.close(); });
    io_->work.reset();
    io_->context.stop();
  });
  thread_.join();
  // Handlers still queued hold their connections; drop them before the endpoint goes.
  io_.reset();
}

void GameEndpoint::accept() {
  io_->acceptor.async_accept([this](auto ec, tcp::socket socket) {
    if (ec) {
      return;  // closed
    }
    auto connection = std::make_shared<Connection>(*this, std::move(socket), ++lastConnection_);
    io_->connections.emplace(connection->id(), connection);
    log("connection " + std::to_string(connection->id()) + " opened");
    connectionOpened();
    connection->start();
    accept();
  });
}

void GameEndpoint::forEachConnection(const std::function<void(Connection&)>& action) {
  // The action may close connections, which takes them off the list.
  std::vector<std::shared_ptr<Connection>> open;
  open.reserve(io_->connections.size());
  for (const auto& [id, weak] : io_->connections) {
    if (auto connection = weak.lock()) {
      open.push_back(std::move(connection));
    }
  }
  for (const auto& connection : open) {
    action(*connection);
  }
}

void GameEndpoint::onAction(const std::string& action, ReplyHandler handler) {
  onRequest(action, [handler = std::move(handler)](const Request& request) {
    return handler(request.action, request.data);
  });
}

void GameEndpoint::onRequest(const std::string& action, RequestHandler handler) {
  std::lock_guard lock(mutex_);
  handlers_[action] = std::move(handler);
}

void GameEndpoint::onOtherActions(RequestHandler handler) {
  std::lock_guard lock(mutex_);
  otherActions_ = std::move(handler);
}

void GameEndpoint::setGate(RequestGate gate) {
  std::lock_guard lock(mutex_);
  gate_ = std::move(gate);
}

void GameEndpoint::delayAction(const std::string& action, std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delays_[action] = delay;
}

void GameEndpoint::push(const std::string& name, boost::json::object data) {
  std::string bytes =
      frame(kPushTag, encipherReplyBody(replyJson(name, Reply{1, std::nullopt, std::move(data)})));
  asio::post(io_->context, [this, bytes = std::move(bytes)] {
    forEachConnection([&](Connection& connection) { connection.sendFrame(bytes); });
  });
}

std::string GameEndpoint::pushFrame(const std::string& name, boost::json::value data) {
  std::string json = replyJson(name, Reply{1, std::nullopt, std::move(data)});
  {
    std::lock_guard lock(mutex_);
    if (json == lastPushJson_) return lastPushFrame_;
  }
  // Enciphering runs without the mutex so that other calls need not wait for it. Two threads may
  // both build a frame; the later one to finish is remembered.
  std::string bytes = frame(kPushTag, encipherReplyBody(json));
  std::lock_guard lock(mutex_);
  lastPushJson_ = std::move(json);
  lastPushFrame_ = bytes;
  return bytes;
}

void GameEndpoint::pushTo(std::uint64_t connection, const std::string& name, boost::json::value data) {
  // asio::post does not run the job at once even on the endpoint's thread, so a push from a
  // handler comes after the handler's undelayed reply is queued. The number is looked up only
  // then, and a client gone by that time is skipped.
  asio::post(io_->context, [this, connection, bytes = pushFrame(name, std::move(data))] {
    auto found = io_->connections.find(connection);
    if (found == io_->connections.end()) return;
    if (auto client = found->second.lock()) client->sendFrame(bytes);
  });
}

void GameEndpoint::pushToEach(const std::vector<std::uint64_t>& connections, const std::string& name,
                              boost::json::value data) {
  if (connections.empty()) return;
  asio::post(io_->context, [this, connections, bytes = pushFrame(name, std::move(data))] {
    for (std::uint64_t connection : connections) {
      auto found = io_->connections.find(connection);
      if (found == io_->connections.end()) continue;
      if (auto client = found->second.lock()) client->sendFrame(bytes);
    }
  });
}

void GameEndpoint::sendKeepAlive() {
  asio::post(io_->context, [this] {
    forEachConnection([](Connection& connection) { connection.queue(std::string(kKeepAlive)); });
  });
}

void GameEndpoint::dropAll() {
  asio::post(io_->context, [this] { forEachConnection([](Connection& connection) { connection.close(); }); });
}

void GameEndpoint::splitWrites(bool on) {
  std::lock_guard lock(mutex_);
  split_ = on;
}

void GameEndpoint::coalesceNext(int frames) {
  asio::post(io_->context, [this, frames] {
    forEachConnection([&](Connection& connection) { connection.coalesce(frames); });
  });
}

void GameEndpoint::setScope(RequestScope scope) {
  std::lock_guard lock(mutex_);
  scope_ = std::move(scope);
}

void GameEndpoint::onClose(std::function<void(std::uint64_t connection)> handler) {
  std::lock_guard lock(mutex_);
  closeHandler_ = std::move(handler);
}

void GameEndpoint::keepRequests(std::size_t limit) {
  std::lock_guard lock(mutex_);
  keptLimit_ = limit;
  while (received_.size() > keptLimit_) {
    received_.pop_front();
  }
}

std::vector<Request> GameEndpoint::received() const {
  std::lock_guard lock(mutex_);
  return {received_.begin(), received_.end()};
}

bool GameEndpoint::waitForRequests(std::size_t count, std::chrono::milliseconds bound) const {
  std::unique_lock lock(mutex_);
  // Compares requestCount_, not the number of kept requests, so waiting works with keeping off and
  // after old requests were dropped.
  return changed_.wait_for(lock, bound, [&] { return requestCount_ >= count; });
}

std::size_t GameEndpoint::listedConnections() const {
  std::promise<std::size_t> listed;
  // The list is read on the thread that owns it. Capturing the local promise by reference works
  // because the caller waits for the result before returning.
  asio::post(io_->context, [this, &listed] { listed.set_value(io_->connections.size()); });
  return listed.get_future().get();
}

bool GameEndpoint::waitForConnections(std::size_t count, std::chrono::milliseconds bound) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, bound, [&] { return connections_ == count; });
}

void GameEndpoint::setLog(ActivityLog* log) {
  std::lock_guard lock(mutex_);
  log_ = log;
}

void GameEndpoint::log(const std::string& what) {
  ActivityLog* log = nullptr;
  {
    std::lock_guard lock(mutex_);
    log = log_;
  }
  if (log) log->write(port_, what);
}

std::optional<std::string> GameEndpoint::replyTo(const Request& request, std::string& outcome) {
  if (request.dataNotObject || request.textNotUtf8) {
    outcome = request.textNotUtf8 ? "text not UTF-8, refused, s 0" : "data not an object, refused, s 0";
    return frame(request.tag, encipherReplyBody(
                                  replyJson(request.action, Reply{0, boost::json::value(kErrorBadRequest)})));
  }
  RequestHandler handler;
  RequestGate gate;
  RequestScope scope;
  bool unknown = false;
  {
    // Copied so that they run without the mutex: a handler that calls pushTo, for example, locks
    // mutex_ again, and one thread cannot lock a std::mutex twice.
    std::lock_guard lock(mutex_);
    auto found = handlers_.find(request.action);
    // An unregistered action counts as unknown only when otherActions_ is set; without it the
    // default Reply{} answers with status 1 and an empty object.
    unknown = found == handlers_.end() && otherActions_;
    handler = found != handlers_.end() ? found->second : otherActions_;
    gate = gate_;
    scope = scope_;
  }
  bool gated = false;
  auto handle = [&]() -> std::optional<Reply> {
    std::optional<Reply> answer = gate ? gate(request) : std::nullopt;
    gated = answer.has_value();
    if (!answer) answer = handler ? handler(request) : Reply{};
    return answer;
  };
  std::optional<Reply> reply = scope ? scope(request, handle) : handle();
  if (!reply) {
    outcome = "no reply";
    return std::nullopt;
  }
  // A gate reply with status 0 logs "refused, s 0"; an action taken by otherActions_ and answered
  // with status 1 logs "unknown action, s 1".
  outcome = (gated ? "refused, s " : unknown ? "unknown action, s " : "s ") + std::to_string(reply->status);
  return frame(request.tag, encipherReplyBody(replyJson(request.action, *reply)));
}

void GameEndpoint::recordRequest(Request request) {
  std::lock_guard lock(mutex_);
  ++requestCount_;
  if (keptLimit_ > 0) {
    // Dropping the oldest first keeps the deque within the limit. Equality is enough because
    // keepRequests trims under the same mutex when the limit falls.
    if (received_.size() == keptLimit_) {
      received_.pop_front();
    }
    received_.push_back(std::move(request));
  }
  changed_.notify_all();
}

void GameEndpoint::connectionOpened() {
  std::lock_guard lock(mutex_);
  ++connections_;
  changed_.notify_all();
}

void GameEndpoint::connectionClosed(std::uint64_t id) {
  io_->connections.erase(id);
  std::function<void(std::uint64_t)> handler;
  {
    std::lock_guard lock(mutex_);
    handler = closeHandler_;
  }
  // Before the count changes, so that a test waiting for it sees what the handler did.
  if (handler) {
    handler(id);
  }
  std::lock_guard lock(mutex_);
  --connections_;
  changed_.notify_all();
}

std::chrono::milliseconds GameEndpoint::delayFor(const std::string& action) const {
  std::lock_guard lock(mutex_);
  // No entry means no delay, and answer() then sends at once instead of setting a timer.
  auto found = delays_.find(action);
  return found == delays_.end() ? std::chrono::milliseconds(0) : found->second;
}

bool GameEndpoint::splitting() const {
  std::lock_guard lock(mutex_);
  return split_;
}

}  // namespace standin
