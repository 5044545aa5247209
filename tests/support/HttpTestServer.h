#pragma once
// A small HTTP/1.1 server for tests: it listens on 127.0.0.1 on a port the
// system chooses, serves on a thread of its own, and answers each path as the
// test scripted it, including the ways a real server misbehaves (a late
// answer, a body cut short, a dropped connection, a body sent in two parts).
// Paths without a script get 404.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vxtest {

using HttpFields = std::vector<std::pair<std::string, std::string>>;

// The answer to one path.
struct HttpAnswer {
  int status = 200;
  // Sent as given, after the status line; Content-Length is added unless
  // `closeDelimited`.
  HttpFields headers{};
  std::string body{};
  // Seconds to wait before answering, the connection kept open.
  double delaySeconds = 0.0;
  // Close the connection without answering.
  bool drop = false;
  // Send this many bytes of the body, then close: Content-Length still
  // announces the whole body.
  std::optional<std::size_t> truncateAfter{};
  // Send this many bytes of the body, then wait for HttpTestServer::release()
  // before sending the rest.
  std::optional<std::size_t> holdAfter{};
  // No Content-Length: the body ends when the server closes the connection.
  bool closeDelimited = false;
};

// A request as the server read it.
struct HttpReceived {
  std::string method;
  std::string target;  // path and query
  HttpFields headers;

  // The first value of header `name` (any case), or empty.
  std::string header(std::string_view name) const;
};

class HttpTestServer {
 public:
  HttpTestServer();
  // Stops serving and closes every connection.
  ~HttpTestServer();
  HttpTestServer(const HttpTestServer&) = delete;
  HttpTestServer& operator=(const HttpTestServer&) = delete;

  std::uint16_t port() const;
  // "http://127.0.0.1:<port>" followed by `target` ("/path?query").
  std::string url(std::string_view target) const;

  // Scripts the answer to `path` (the target without its query), replacing
  // any earlier one. Thread-safe, as is everything below.
  void answer(const std::string& path, HttpAnswer answer);
  // Lets held answers go on; answers that reach their hold later do not wait.
  void release();

  // Every request read so far, in order.
  std::vector<HttpReceived> received() const;
  // Connections accepted so far.
  int connections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vxtest
