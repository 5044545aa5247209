/*
 * Runs a scripted HTTP server on one background thread, as coroutines of a single io_context: one
 * accepts connections and starts another for each, which reads requests in a loop, records them
 * and sends the scripted answers. The scripts, the request log and the connection count are shared
 * with the test's threads under a mutex, while the hold state belongs to the server's thread and
 * is reached by posting to it. A script is looked up once its request has been read, so a test
 * sets it before sending that request.
 */
#include "tests/support/HttpTestServer.h"

#include <algorithm>
#include <cctype>
#include <chrono>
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

// GCC 12 takes the frame allocator that asio gives its coroutines for a
// mismatched pair of new and delete, which it is not.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

namespace vxtest {

namespace asio = boost::asio;
namespace http = boost::beast::http;
using asio::ip::tcp;

namespace {

// Makes each awaited operation return its error as a value, so a closed connection or a cancelled
// timer does not throw inside a coroutine.
constexpr auto kNoThrow = asio::as_tuple(asio::use_awaitable);

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

}  // namespace

std::string HttpReceived::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return value;
  }
  return {};
}

struct HttpTestServer::Impl {
  // Declared first, so it is destroyed last, after the acceptor that is built on it.
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::uint16_t port = 0;
  std::thread thread;

  mutable std::mutex mutex;  // guards the three below
  std::map<std::string, HttpAnswer> answers;
  std::vector<HttpReceived> received;
  int connections = 0;

  // Used on the server's thread only.
  bool released = false;
  // Points at timers living in suspended waitForRelease() frames; each is taken out before its
  // frame ends.
  std::set<asio::steady_timer*> holds;

  asio::awaitable<void> accept();
  asio::awaitable<void> serve(tcp::socket socket);
  asio::awaitable<void> waitForRelease();
};

asio::awaitable<void> HttpTestServer::Impl::accept() {
  for (;;) {
    auto [error, socket] = co_await acceptor.async_accept(kNoThrow);
    if (error) co_return;
    {
      std::lock_guard lock(mutex);
      ++connections;
    }
    // A coroutine for each connection lets others be served while one is delayed or held.
    asio::co_spawn(io, serve(std::move(socket)), asio::detached);
  }
}

asio::awaitable<void> HttpTestServer::Impl::serve(tcp::socket socket) {
  // Kept across requests, because a read may already take in bytes of the next one.
  boost::beast::flat_buffer buffer;
  for (;;) {
    http::request<http::string_body> request;
    auto [readError, readBytes] = co_await http::async_read(socket, buffer, request, kNoThrow);
    if (readError) co_return;

    HttpReceived seen{std::string(request.method_string()), std::string(request.target()), {}};
    for (const auto& field : request) seen.headers.emplace_back(field.name_string(), field.value());
    // Without a '?' find() gives npos and substr() keeps the whole target.
    const std::string path = seen.target.substr(0, seen.target.find('?'));
    HttpAnswer answer;
    {
      // The answer is copied out so that the lock is released before the next co_await; a new
      // script set meanwhile does not alter this answer.
      std::lock_guard lock(mutex);
      received.push_back(std::move(seen));
      if (auto it = answers.find(path); it != answers.end()) {
        answer = it->second;
      } else {
        answer.status = 404;
        answer.body = "not found";
      }
    }

    if (answer.delaySeconds > 0) {
      asio::steady_timer delay(io, std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                       std::chrono::duration<double>(answer.delaySeconds)));
      co_await delay.async_wait(kNoThrow);
    }
    if (answer.drop) co_return;  // closes the socket unanswered

    // A cut body or one without a length can only be ended by closing the connection.
    const bool closes = answer.truncateAfter || answer.closeDelimited || !request.keep_alive();
    std::string head = "HTTP/1.1 " + std::to_string(answer.status) + " " +
                       std::string(http::obsolete_reason(http::int_to_status(answer.status))) + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    if (!answer.closeDelimited) head += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    if (closes) head += "Connection: close\r\n";
    head += "\r\n";

    // With a body of 10 bytes, truncateAfter 6 and holdAfter 4, end is 6 and split is 4: 4 bytes
    // go out, 2 more after the release, and Content-Length still says 10.
    const std::size_t end = std::min(answer.body.size(), answer.truncateAfter.value_or(answer.body.size()));
    const std::size_t split = std::min(end, answer.holdAfter.value_or(end));
    head += answer.body.substr(0, split);
    auto [headError, headBytes] = co_await asio::async_write(socket, asio::buffer(head), kNoThrow);
    if (headError) co_return;
    if (split < end) {
      co_await waitForRelease();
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

asio::awaitable<void> HttpTestServer::Impl::waitForRelease() {
  if (released) co_return;
  // Never expires by itself, so only a cancel ends the wait.
  asio::steady_timer gate(io, asio::steady_timer::time_point::max());
  holds.insert(&gate);
  co_await gate.async_wait(kNoThrow);  // ended by release()
  holds.erase(&gate);
}

HttpTestServer::HttpTestServer() : impl_(std::make_unique<Impl>()) {
  const tcp::endpoint endpoint(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(endpoint.protocol());
  impl_->acceptor.bind(endpoint);
  impl_->acceptor.listen();
  // Port 0 let the system choose, so the real number is read back here, before the thread starts,
  // and needs no lock afterwards.
  impl_->port = impl_->acceptor.local_endpoint().port();
  // Queued before run() starts, since run() returns at once when it has no work.
  asio::co_spawn(impl_->io, impl_->accept(), asio::detached);
  impl_->thread = std::thread([impl = impl_.get()] { impl->io.run(); });
}

HttpTestServer::~HttpTestServer() {
  impl_->io.stop();
  // The thread uses the Impl, so it must have ended before impl_ is destroyed.
  impl_->thread.join();
  // The io_context's destruction ends the suspended connections and closes their sockets.
}

std::uint16_t HttpTestServer::port() const { return impl_->port; }

std::string HttpTestServer::url(std::string_view target) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + std::string(target);
}

void HttpTestServer::answer(const std::string& path, HttpAnswer answer) {
  std::lock_guard lock(impl_->mutex);
  impl_->answers[path] = std::move(answer);
}

void HttpTestServer::release() {
  // Posted, so that the flag and the set are touched on the server's thread only and need no lock.
  asio::post(impl_->io, [impl = impl_.get()] {
    impl->released = true;
    // cancel() only queues the waiting coroutines to resume, so their erase() calls do not change
    // the set during this loop.
    for (asio::steady_timer* gate : impl->holds) gate->cancel();
  });
}

std::vector<HttpReceived> HttpTestServer::received() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->received;
}

int HttpTestServer::connections() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->connections;
}

}  // namespace vxtest
