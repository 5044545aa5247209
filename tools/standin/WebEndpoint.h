#pragma once
// The stand-in's HTTP/1.1 endpoint: it listens on 127.0.0.1, serves on a
// thread of its own, and answers each path as it was scripted, either with a
// fixed answer or with a handler that sees the request and its decoded query.
// Answers can misbehave as a real server does: a late answer, a body cut
// short, a dropped connection, a body sent in two parts. Paths without a
// script get 404.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/standin/ActivityLog.h"

namespace standin {

using WebFields = std::vector<std::pair<std::string, std::string>>;

// The answer to one request.
struct WebAnswer {
  int status = 200;
  // Sent as given, after the status line; Content-Length is added unless
  // `closeDelimited`.
  WebFields headers{};
  std::string body{};
  // Seconds to wait before answering, the connection kept open.
  double delaySeconds = 0.0;
  // Close the connection without answering.
  bool drop = false;
  // Send this many bytes of the body, then close: Content-Length still
  // announces the whole body.
  std::optional<std::size_t> truncateAfter{};
  // Send this many bytes of the body, then wait for WebEndpoint::release()
  // before sending the rest.
  std::optional<std::size_t> holdAfter{};
  // No Content-Length: the body ends when the endpoint closes the connection.
  bool closeDelimited = false;
};

// A request as the endpoint read it.
struct WebRequest {
  std::string method;
  std::string target;  // path and query, as sent
  WebFields headers;
  std::string path;  // the target without its query
  // The query's name=value pairs in order, percent-decoded ("+" is a space).
  // A pair without "=" has an empty value.
  WebFields query;
  // The body as sent.
  std::string body{};

  // The body's name=value pairs when it is a form
  // (application/x-www-form-urlencoded), decoded as a query is; empty
  // otherwise.
  WebFields form() const;
  // The value of the first form pair called `name`, or nothing.
  std::optional<std::string> formValue(std::string_view name) const;

  // The first value of header `name` (any case), or empty.
  std::string header(std::string_view name) const;
  // The value of the first query pair called `name`, or nothing.
  std::optional<std::string> queryValue(std::string_view name) const;
};

// Answers a request; runs on the endpoint's thread.
using WebHandler = std::function<WebAnswer(const WebRequest& request)>;

// `text` with each "%XX" (two hex digits) turned into its byte and, when
// `plusIsSpace`, each "+" into a space; a "%" without two hex digits stays.
std::string percentDecode(std::string_view text, bool plusIsSpace);

class WebEndpoint {
 public:
  // Listens on 127.0.0.1:`port` (0: a port the system chooses) and starts
  // serving. Throws ListenError (Listening.h) when it cannot listen.
  explicit WebEndpoint(std::uint16_t port = 0);
  // Stops serving and closes every connection.
  ~WebEndpoint();
  WebEndpoint(const WebEndpoint&) = delete;
  WebEndpoint& operator=(const WebEndpoint&) = delete;

  std::uint16_t port() const;
  // "http://127.0.0.1:<port>" followed by `target` ("/path?query").
  std::string url(std::string_view target) const;

  // Scripts `path` (a target without its query), replacing any earlier
  // answer or handler of that path. Thread-safe, as is everything below.
  void answer(const std::string& path, WebAnswer answer);
  void handle(const std::string& path, WebHandler handler);
  // Lets held answers go on; answers that reach their hold later do not wait.
  void release();

  // The most requests keepRequests keeps.
  static constexpr std::size_t kKeptRequests = 4096;
  // Keeps the latest `limit` requests read for received() (kKeptRequests
  // from the start); 0 stops keeping and forgets those kept, so that an
  // endpoint serving for hours does not grow.
  void keepRequests(std::size_t limit = kKeptRequests);
  // The requests kept, in the order they came.
  std::vector<WebRequest> received() const;
  // How many of them asked for `path`.
  std::size_t receivedFor(std::string_view path) const;
  // Writes a line to `log` per request: its method, path (never the query
  // or the body) and the answer's status (none: no lines). The log must
  // outlive the endpoint.
  void setLog(ActivityLog* log);
  // Connections accepted so far.
  int connections() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace standin
