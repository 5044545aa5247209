/*
 * Runs a small scripted HTTP server on one background thread. An accept loop starts a coroutine
 * for each connection; that coroutine reads requests in turn, records them, looks up the path's
 * handler and sends the answer with whatever delay, cut or hold it asks for. Handlers, kept
 * requests and counters are shared with the callers' threads under a mutex. The state of held
 * answers belongs to the server's thread alone, and `release` reaches it by posting work there.
 */
#include "tools/standin/WebEndpoint.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <deque>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>

#include "tools/standin/Listening.h"

// GCC 12 takes the frame allocator that asio gives its coroutines for a
// mismatched pair of new and delete, which it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace standin {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

// Makes awaited operations return their error in a tuple instead of throwing, so a broken
// connection is an ordinary branch in the coroutines below.
constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  // The form of `equal` with both ends gives false for different lengths, so a prefix does not
  // match.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Splits first and decodes after, so an encoded "%26" or "%3D" stays inside its name or value.
// "a=1&&b=x=y&c" gives a:"1", b:"x=y" and c with an empty value; the empty piece between the two
// "&" is skipped.
WebFields parseQuery(std::string_view query) {
  WebFields pairs;
  while (!query.empty()) {
    const std::size_t end = std::min(query.find('&'), query.size());
    const std::string_view pair = query.substr(0, end);
    // The last pair has no "&" after it, so the step is capped: removing more than the view holds
    // is undefined.
    query.remove_prefix(std::min(end + 1, query.size()));
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    if (equals == std::string_view::npos) {
      pairs.emplace_back(percentDecode(pair, true), std::string());
    } else {
      pairs.emplace_back(percentDecode(pair.substr(0, equals), true),
                         percentDecode(pair.substr(equals + 1), true));
    }
  }
  return pairs;
}

WebAnswer notFound() { return WebAnswer{.status = 404, .body = "not found"}; }

}  // namespace

std::string percentDecode(std::string_view text, bool plusIsSpace) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound keeps both digits inside the text, so a trailing "%4" is copied as it stands.
    // Decoded bytes are not looked at again: "%2541" becomes "%41", not "A".
    if (text[i] == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2])));
      i += 2;
    } else if (text[i] == '+' && plusIsSpace) {
      out.push_back(' ');
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string WebRequest::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return {};
}

std::optional<std::string> WebRequest::queryValue(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

WebFields WebRequest::form() const {
  const std::string type = header("Content-Type");
  const std::string_view kForm = "application/x-www-form-urlencoded";
  // Compares only the start of the header, so a parameter after it such as "; charset=utf-8" is
  // accepted.
  if (type.size() < kForm.size() || !equalsIgnoringCase(std::string_view(type).substr(0, kForm.size()), kForm)) {
    return {};
  }
  return parseQuery(body);
}

// Parses the whole body on each call; to read several fields, call `form` once and keep the
// result.
std::optional<std::string> WebRequest::formValue(std::string_view name) const {
  for (const auto& [key, value] : form()) {
    if (key == name) return value;
  }
  return std::nullopt;
}

// The acceptor is built on `io`, so `io` must stay declared before it; members are destroyed in
// reverse order.
struct WebEndpoint::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::uint16_t port = 0;
  std::thread thread;

  mutable std::mutex mutex;  // guards the five below
  std::map<std::string, WebHandler, std::less<>> handlers;
  std::deque<WebRequest> received;
  std::size_t keptLimit = kKeptRequests;
  int connections = 0;
  ActivityLog* log = nullptr;

  // Takes the pointer under the lock but writes outside it, so a slow log does not hold up callers
  // waiting for the mutex.
  void logLine(const std::string& what) {
    ActivityLog* to = nullptr;
    {
      std::lock_guard lock(mutex);
      to = log;
    }
    if (to) to->write(port, what);
  }

  // Used on the server's thread only.
  bool released = false;
  // Points at timers that live in the frames of suspended `waitForRelease` calls; each takes its
  // own entry out once it resumes.
  std::set<asio::steady_timer*> holds;

  asio::awaitable<void> accept();
  asio::awaitable<void> serve(tcp::socket socket);
  asio::awaitable<void> waitForRelease();
};

asio::awaitable<void> WebEndpoint::Impl::accept() {
  for (;;) {
    auto [error, socket] = co_await acceptor.async_accept(kNoThrow);
    if (error) co_return;
    {
      std::lock_guard lock(mutex);
      ++connections;
    }
    // Detached, so the loop goes back to accepting while this connection is served.
    asio::co_spawn(io, serve(std::move(socket)), asio::detached);
  }
}

asio::awaitable<void> WebEndpoint::Impl::serve(tcp::socket socket) {
  // Outlives the single request: bytes read past the end of one belong to the next on the same
  // connection.
  boost::beast::flat_buffer buffer;
  for (;;) {
    http::request<http::string_body> request;
    auto [readError, readBytes] = co_await http::async_read(socket, buffer, request, kNoThrow);
    // Also the normal way out, when the client closes a kept-open connection.
    if (readError) co_return;

    WebRequest seen{std::string(request.method_string()), std::string(request.target()), {}, {}, {}, request.body()};
    for (const auto& field : request) seen.headers.emplace_back(field.name_string(), field.value());
    const std::size_t mark = seen.target.find('?');
    // Without a "?" `mark` is npos and the path is the whole target. The path is not
    // percent-decoded, so a script has to name it as the client sends it.
    seen.path = seen.target.substr(0, mark);
    if (mark != std::string::npos) seen.query = parseQuery(std::string_view(seen.target).substr(mark + 1));
    WebHandler handler;
    {
      std::lock_guard lock(mutex);
      if (keptLimit > 0) {
        // Equality is enough, because `keepRequests` trims the queue whenever it lowers the limit,
        // so the size is never above it here.
        if (received.size() == keptLimit) received.pop_front();
        received.push_back(seen);
      }
      // Copied so that it can run after the lock is gone; a handler may then call the endpoint's
      // own methods, which would deadlock on this mutex otherwise.
      if (auto it = handlers.find(seen.path); it != handlers.end()) handler = it->second;
    }
    WebAnswer answer = notFound();
    if (handler) {
      // An exception let through here would end the coroutine and close the connection with no
      // answer.
      try {
        answer = handler(seen);
      } catch (const std::exception&) {
        answer = WebAnswer{.status = 500, .body = "the handler failed"};
      }
    }

    // Suspends this connection only; the thread goes on serving the others. A handler that blocks,
    // by contrast, stalls them all.
    if (answer.delaySeconds > 0) {
      asio::steady_timer delay(io, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(answer.delaySeconds)));
      co_await delay.async_wait(kNoThrow);
    }
    const std::string logged =
        "request " + ActivityLog::printable(seen.method) + " \"" + ActivityLog::printable(seen.path) + "\": ";
    if (answer.drop) {
      logLine(logged + "dropped");
      co_return;  // closes the socket unanswered
    }
    logLine(logged + std::to_string(answer.status));

    // A cut body falls short of its announced length and a body without a length ends only at the
    // close, so neither connection can carry another request.
    const bool closes = answer.truncateAfter || answer.closeDelimited || !request.keep_alive();
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                       std::string(http::obsolete_reason(http::int_to_status(answer.status))) + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    if (!answer.closeDelimited) head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    if (closes) head += "Connection: close\r\n";
    head += "\r\n";

    // `end` is where the body stops and `split` where it pauses. For 10 bytes with `truncateAfter`
    // 8 and `holdAfter` 3, the headers go out with 3 bytes, 5 more follow the release, and the
    // connection closes. A hold at or past `end` does not wait.
    const std::size_t end = std::min(answer.body.size(), answer.truncateAfter.value_or(answer.body.size()));
    const std::size_t split = std::min(end, answer.holdAfter.value_or(end));
    head += answer.body.substr(0, split);
    auto [headError, headBytes] = co_await asio::async_write(socket, asio::buffer(head), kNoThrow);
    if (headError) co_return;
    if (split < end) {
      co_await waitForRelease();
      // A named string, since the buffer handed to the write does not own its bytes and they must
      // last until it completes.
      const std::string rest = answer.body.substr(split, end - split);
      auto [restError, restBytes] = co_await asio::async_write(socket, asio::buffer(rest), kNoThrow);
      if (restError) co_return;
    }
    if (closes) {
      boost::system::error_code ignored;
      socket.shutdown(tcp::socket::shutdown_send, ignored);
      co_return;
    }
  }
}

// The timer's expiry is the furthest there is, so in practice only a cancel wakes it. Once
// `released` is set it stays set, and later calls return at once.
asio::awaitable<void> WebEndpoint::Impl::waitForRelease() {
  if (released) co_return;
  asio::steady_timer gate(io, asio::steady_timer::time_point::max());
  holds.insert(&gate);
  co_await gate.async_wait(kNoThrow);  // ended by release()
  holds.erase(&gate);
}

WebEndpoint::WebEndpoint(std::uint16_t port) : impl_(std::make_unique<Impl>()) {
  // Listening comes first: if it throws, no thread has started yet. The accept loop is queued
  // before the thread runs, because `run` returns immediately when it has no work.
  impl_->port = listenOnLoopback(impl_->acceptor, port);
  asio::co_spawn(impl_->io, impl_->accept(), asio::detached);
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

WebEndpoint::~WebEndpoint() {
  // The join must come before `impl_` is destroyed, as the thread uses it until `run` returns.
  impl_->io.stop();
  impl_->thread.join();
  // The io_context's destruction ends the suspended connections and closes their sockets.
}

std::uint16_t WebEndpoint::port() const { return impl_->port; }

std::string WebEndpoint::url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(target);
}

void WebEndpoint::answer(const std::string& path, WebAnswer answer) {
  // The handler keeps the answer and returns a copy, so it serves any number of requests.
  handle(path, [answer = std::move(answer)](const WebRequest&) { return answer; });
}

void WebEndpoint::handle(const std::string& path, WebHandler handler) {
  std::lock_guard lock(impl_->mutex);
  impl_->handlers[path] = std::move(handler);
}

void WebEndpoint::release() {
  // `released` and `holds` have no lock, so they are changed on the server's thread. Cancelling
  // only queues the waiting coroutines; they erase their entries after this loop, not during it.
  asio::post(impl_->io, [impl = impl_.get()] {
    impl->released = true;
    for (asio::steady_timer* gate : impl->holds) gate->cancel();
  });
}

void WebEndpoint::keepRequests(std::size_t limit) {
  std::lock_guard lock(impl_->mutex);
  impl_->keptLimit = limit;
  while (impl_->received.size() > limit) impl_->received.pop_front();
}

std::vector<WebRequest> WebEndpoint::received() const {
  std::lock_guard lock(impl_->mutex);
  return {impl_->received.begin(), impl_->received.end()};
}

void WebEndpoint::setLog(ActivityLog* log) {
  std::lock_guard lock(impl_->mutex);
  impl_->log = log;
}

// Counts among the kept requests only, so those already pushed out by the limit are missing from
// the number.
std::size_t WebEndpoint::receivedFor(std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  return static_cast<std::size_t>(std::count_if(impl_->received.begin(), impl_->received.end(),
                                                [path](const WebRequest& r) { return r.path == path; }));
}

int WebEndpoint::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections;
}

}  // namespace standin
