#pragma once
// An HTTP client on a run loop, for the main thread. Every transfer is an easy
// handle of one libcurl multi handle, whose sockets and timer are watched by
// the loop's asio context: no thread is made per request (only a host name to
// resolve may use libcurl's resolver thread), and every report comes from a
// turn of the loop, never from inside the call that started the request.
// Only http and https are spoken, redirects to either included; any other
// scheme is refused before anything is sent. Nothing here logs: URLs may carry
// secrets in their query.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Bytes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace detail {
class HttpMulti;
}

// Header lines in the order they were sent or received, names as written.
using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The status line and headers of the final response (those of redirects and
// interim responses that were followed are not reported).
struct HttpResponse {
  int status = 0;
  HttpHeaders headers;

  // The value of the first header called `name` in any case, null when there
  // is none.
  const std::string* header(std::string_view name) const;
};

enum class HttpErrorKind {
  InvalidRequest,  // the URL does not parse, its scheme (or a redirect's) is not http or https,
                   // a request header is malformed
  CannotConnect,   // the host is not found or refuses the connection
  TimedOut,        // the connect or total time-out ran out
  ConnectionLost,  // the connection broke, or closed before the announced body was complete
  TooLarge,        // the body (announced or received) passed the request's cap, or the headers passed theirs
  Other,           // TLS failures, malformed responses, too many redirects, ...
};

struct HttpError {
  HttpErrorKind kind = HttpErrorKind::Other;
  // For people: libcurl's account of the failure. It may name the host and
  // port, never the path or query.
  std::string message;
};

// What to fetch and the limits of the transfer.
struct HttpRequestOptions {
  std::string url;
  // Sent as given. Names are HTTP tokens; values hold no CR, LF or NUL.
  HttpHeaders headers;
  // Seconds for the whole transfer, redirects included; 0 or less: no limit.
  double timeoutSeconds = 60.0;
  // Seconds to make the connection; 0 or less: libcurl's default (300).
  double connectTimeoutSeconds = 30.0;
  // The longest body accepted: a longer one, announced or received, fails
  // with TooLarge, and no byte past the cap is reported.
  std::int64_t maxBodyBytes = std::int64_t{64} << 20;
};

// The reports of one request, all on the client's loop thread. `response`
// comes at most once, when the final response's headers are complete (before
// any data); `data` zero or more times with the body's next bytes, which are
// valid only during the call; then exactly one of `finished` (the whole body
// arrived, whatever the status) and `failed`, unless the request is cancelled
// first. A failure may come without a response (nothing was received) or
// after it. Any handler may be empty; any may cancel or drop its own or
// another request, start new ones, or destroy the client.
struct HttpHandlers {
  std::function<void(const HttpResponse&)> response;
  std::function<void(ByteView chunk)> data;
  std::function<void()> finished;
  std::function<void(const HttpError&)> failed;
};

// The body of a form post (application/x-www-form-urlencoded): each pair
// as name=value, both percent-encoded as UTF-8 bytes, joined by "&".
std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields);
inline constexpr std::string_view kFormContentType = "application/x-www-form-urlencoded; charset=utf-8";

// Handlers that gather a whole answer and report it once: `done` gets the
// status and the body when the transfer finished, 0 and an empty body when
// it failed.
HttpHandlers wholeAnswerHandlers(std::function<void(int status, std::string body)> done);

// One transfer. The caller holds it: dropping the last reference cancels it.
class HttpRequest : public Object {
 public:
  // A request made here is inert; HttpClient::get makes live ones.
  HttpRequest();
  ~HttpRequest() override;

  // Stops the transfer; nothing is reported afterwards, not even from a
  // report already under way. Harmless after the end and when repeated.
  void cancel();
  // Until the final report has been made, or the request cancelled.
  bool isActive() const;

 private:
  friend class detail::HttpMulti;
  struct Transfer;

  std::unique_ptr<Transfer> transfer_;
  detail::HttpMulti* multi_ = nullptr;  // cleared by the multi when the request leaves it
};

class HttpClient {
 public:
  // Reports on `loop`, which must be the calling thread's and outlive the
  // client.
  explicit HttpClient(RunLoop& loop = RunLoop::main());
  // Cancels every request still running: none reports afterwards.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Starts a GET. A request that is refused at once (a bad URL, a scheme other
  // than http or https, a malformed header) still reports its failure from a
  // later turn of the loop.
  [[nodiscard]] Ref<HttpRequest> get(const HttpRequestOptions& options, HttpHandlers handlers);
  // Starts a POST of `body` (copied) with that Content-Type; refused as get
  // refuses, and also for a content type holding CR, LF or NUL. A redirect
  // is followed with a GET, as browsers do.
  [[nodiscard]] Ref<HttpRequest> post(const HttpRequestOptions& options, std::string_view contentType,
                                      std::string_view body, HttpHandlers handlers);

  // Requests that have not made their final report nor been cancelled.
  std::size_t activeCount() const;

 private:
  std::shared_ptr<detail::HttpMulti> multi_;
};

}  // namespace platform
