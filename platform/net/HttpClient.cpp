#include "platform/net/HttpClient.h"

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <boost/asio/io_context.hpp>
#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

#include "platform/foundation/Assert.h"
#include "platform/foundation/Strings.h"
#include "platform/net/ActiveHttp.h"

namespace platform {

namespace {

constexpr long kMaxRedirects = 10;
// All header lines of a request's responses together, redirects included.
constexpr std::size_t kMaxHeaderBytes = 256 * 1024;
// Time-outs beyond this (about 11 days) count as none.
constexpr double kMaxTimeoutMilliseconds = 1e9;

void initCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A character of an HTTP token (a header name).
bool isTokenChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isAcceptableHeader(const std::string& name, const std::string& value) {
  return !name.empty() && std::all_of(name.begin(), name.end(), isTokenChar) &&
         value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
}

// Whole milliseconds, rounded up so that a short positive time-out stays one;
// 0 for none.
long milliseconds(double seconds) {
  if (!(seconds > 0)) return 0;  // also NaN
  const double ms = std::ceil(seconds * 1000.0);
  return ms > kMaxTimeoutMilliseconds ? 0 : static_cast<long>(ms);
}

// The URL's scheme in lower case, or empty when the URL does not parse.
std::string schemeOf(const std::string& url) {
  if (url.find('\0') != std::string::npos) return {};
  CURLU* parsed = curl_url();
  if (!parsed) return {};
  std::string scheme;
  char* part = nullptr;
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK &&
      curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) {
    scheme = part;
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), lower);
  }
  curl_free(part);
  curl_url_cleanup(parsed);
  return scheme;
}

bool isRedirect(const HttpResponse& response) {
  return response.status >= 300 && response.status < 400 && response.status != 304 &&
         response.header("Location") != nullptr;
}

// Requests of every client of the process that are still active.
std::atomic<std::size_t> activeRequestsInProcess{0};

}  // namespace

const std::string* HttpResponse::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (equalsIgnoringCase(key, name)) return &value;
  }
  return nullptr;
}

// The state of one transfer, from its start to its final report.
struct HttpRequest::Transfer {
  CURL* easy = nullptr;  // null once the transfer has ended
  curl_slist* headerList = nullptr;
  // Shared so that a handler being called survives a cancel from inside it.
  std::shared_ptr<HttpHandlers> handlers;
  std::int64_t maxBody = 0;
  std::int64_t received = 0;
  std::size_t headerBytes = 0;
  bool headersTooLarge = false;
  bool bodyTooLarge = false;

  HttpResponse response;
  bool responseReady = false;  // the final response's headers are complete
  bool responseReported = false;
  Bytes pending;                   // body bytes not reported yet
  bool ended = false;              // nothing more will arrive
  std::optional<HttpError> error;  // set when it ended in failure
  char errorText[CURL_ERROR_SIZE] = {};

  bool hasReport() const { return (responseReady && !responseReported) || !pending.empty() || ended; }
};

namespace detail {

// The multi handle of one client, its sockets' watches and its timer, and the
// requests it runs. Asio handlers hold it weakly, so that a client may go away
// with handlers still queued; while a handler runs it holds it strongly, so
// that a report may destroy the client.
class HttpMulti : public std::enable_shared_from_this<HttpMulti> {
 public:
  explicit HttpMulti(RunLoop& loop) : loop_(loop), io_(loop.io()), timer_(io_) {
    initCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) return;
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, &HttpMulti::onSocket);
    curl_multi_setopt(multi_, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, &HttpMulti::onTimer);
    curl_multi_setopt(multi_, CURLMOPT_TIMERDATA, this);
  }
  ~HttpMulti() { shutdown(); }

  // `postBody` set: a POST of it with `contentType`; otherwise a GET.
  Ref<HttpRequest> start(const HttpRequestOptions& options, HttpHandlers handlers,
                         const std::optional<std::string_view>& postBody = std::nullopt,
                         std::string_view contentType = {});
  void cancel(HttpRequest* request) { detach(request); }
  void shutdown();
  std::size_t activeCount() const { return requests_.size(); }

 private:
  // A socket libcurl asked us to watch. The descriptor is never ours to
  // close: it is released, not closed, when the watch ends.
  struct Watch {
    Watch(boost::asio::io_context& io, curl_socket_t s, std::uint64_t i) : descriptor(io), socket(s), id(i) {}
    ~Watch() {
      if (descriptor.is_open()) descriptor.release();  // also ends its waits with operation_aborted
    }
    boost::asio::posix::stream_descriptor descriptor;
    curl_socket_t socket;
    std::uint64_t id;  // tells a later watch of the same descriptor number from this one
    int wanted = 0;    // CURL_POLL_IN, CURL_POLL_OUT or both
    bool waitingRead = false;
    bool waitingWrite = false;
  };

  static int onSocket(CURL* easy, curl_socket_t s, int what, void* self, void* socketData);
  static int onTimer(CURLM* multi, long timeoutMs, void* self);
  static std::size_t onHeader(char* buffer, std::size_t size, std::size_t count, void* transfer);
  static std::size_t onData(char* buffer, std::size_t size, std::size_t count, void* transfer);

  bool watch(curl_socket_t s, int what);
  void arm(Watch& watch, bool read);
  void onReady(curl_socket_t s, std::uint64_t id, bool read, const boost::system::error_code& error);
  void setTimer(long timeoutMs);
  void act(curl_socket_t s, int events);
  // Collects the transfers libcurl has ended, then makes the reports that are due.
  void drain();
  void complete(HttpRequest* request, CURLcode result);
  void dispatch();
  void report(HttpRequest* request);
  // Ends the request's transfer and forgets it: it reports nothing more.
  void detach(HttpRequest* request);
  void postDispatch();

  RunLoop& loop_;
  boost::asio::io_context& io_;
  CURLM* multi_ = nullptr;
  boost::asio::steady_timer timer_;
  std::uint64_t timerGeneration_ = 0;  // a timer handler of an older generation is stale
  std::unordered_map<curl_socket_t, std::unique_ptr<Watch>> watches_;
  std::uint64_t nextWatchId_ = 1;
  std::vector<HttpRequest*> requests_;  // in the order they started; each removes itself
  bool closed_ = false;
};

Ref<HttpRequest> HttpMulti::start(const HttpRequestOptions& options, HttpHandlers handlers,
                                  const std::optional<std::string_view>& postBody, std::string_view contentType) {
  VX_ASSERT(loop_.isLoopThread(), "HttpClient is used on its loop's thread only");
  auto request = make<HttpRequest>();
  request->transfer_ = std::make_unique<HttpRequest::Transfer>();
  HttpRequest::Transfer& t = *request->transfer_;
  t.handlers = std::make_shared<HttpHandlers>(std::move(handlers));
  t.maxBody = std::max<std::int64_t>(0, options.maxBodyBytes);
  request->multi_ = this;
  requests_.push_back(request.get());
  ++activeRequestsInProcess;

  auto refuse = [&](HttpErrorKind kind, std::string message) {
    if (t.easy) curl_easy_cleanup(t.easy);
    t.easy = nullptr;
    t.ended = true;
    t.error = HttpError{kind, std::move(message)};
    postDispatch();
    return request;
  };
  if (closed_ || !multi_) return refuse(HttpErrorKind::Other, "the HTTP client is not available");
  const std::string scheme = schemeOf(options.url);
  if (scheme.empty()) return refuse(HttpErrorKind::InvalidRequest, "malformed URL");
  if (scheme != "http" && scheme != "https") {
    return refuse(HttpErrorKind::InvalidRequest, "unsupported scheme \"" + scheme + "\"");
  }
  HttpHeaders headers = options.headers;
  if (postBody) headers.emplace_back("Content-Type", std::string(contentType));
  for (const auto& [name, value] : headers) {
    if (!isAcceptableHeader(name, value))
      return refuse(HttpErrorKind::InvalidRequest, "malformed request header");
    // libcurl sends a header with an empty value when it ends with ';'.
    const std::string line = value.empty() ? name + ";" : name + ": " + value;
    curl_slist* list = curl_slist_append(t.headerList, line.c_str());
    if (!list) return refuse(HttpErrorKind::Other, "out of memory");
    t.headerList = list;
  }

  t.easy = curl_easy_init();
  if (!t.easy) return refuse(HttpErrorKind::Other, "cannot make a transfer");
  CURL* easy = t.easy;
  curl_easy_setopt(easy, CURLOPT_URL, options.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  if (postBody) {
    // Copied by libcurl; the size is given, so the body may hold any byte.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(postBody->size()));
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, postBody->empty() ? "" : postBody->data());
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  // CURLOPT_NOSIGNAL stays off: libcurl then ignores SIGPIPE while it works,
  // which TLS writes to a closed connection would raise. It needs no alarm
  // signals, as it resolves names on its resolver thread.
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, milliseconds(options.timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(options.connectTimeoutSeconds));
  // 0 would mean no cap to libcurl; the write callback refuses every byte then.
  if (t.maxBody > 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.maxBody));
  if (t.headerList) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headerList);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpMulti::onHeader);
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpMulti::onData);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
  curl_easy_setopt(easy, CURLOPT_PRIVATE, request.get());

  if (const CURLMcode code = curl_multi_add_handle(multi_, easy); code != CURLM_OK) {
    return refuse(HttpErrorKind::Other, curl_multi_strerror(code));
  }
  return request;  // libcurl's timer callback has asked for a turn to start it
}

void HttpMulti::shutdown() {
  if (closed_) return;
  closed_ = true;
  // Ending one request may release others that its handlers held.
  while (!requests_.empty()) detach(requests_.front());
  ++timerGeneration_;
  timer_.cancel();
  // libcurl closes the sockets of its cached connections itself.
  watches_.clear();
  if (multi_) {
    curl_multi_setopt(multi_, CURLMOPT_SOCKETFUNCTION, nullptr);
    curl_multi_setopt(multi_, CURLMOPT_TIMERFUNCTION, nullptr);
    curl_multi_cleanup(multi_);
    multi_ = nullptr;
  }
}

int HttpMulti::onSocket(CURL* /*easy*/, curl_socket_t s, int what, void* self, void* /*socketData*/) {
  auto* multi = static_cast<HttpMulti*>(self);
  if (what == CURL_POLL_REMOVE) {
    multi->watches_.erase(s);
    return 0;
  }
  return multi->watch(s, what) ? 0 : -1;
}

bool HttpMulti::watch(curl_socket_t s, int what) {
  auto it = watches_.find(s);
  if (it == watches_.end()) {
    auto made = std::make_unique<Watch>(io_, s, nextWatchId_++);
    boost::system::error_code error;
    made->descriptor.assign(s, error);
    if (error) return false;
    it = watches_.emplace(s, std::move(made)).first;
  }
  Watch& w = *it->second;
  w.wanted = what & CURL_POLL_INOUT;
  arm(w, true);
  arm(w, false);
  return true;
}

// Asio waits for a readiness edge, while libcurl may leave bytes unread and
// expect to be called again: a socket that is ready already gets its turn
// posted instead of waited for.
void HttpMulti::arm(Watch& w, bool read) {
  bool& waiting = read ? w.waitingRead : w.waitingWrite;
  if (waiting || !(w.wanted & (read ? CURL_POLL_IN : CURL_POLL_OUT))) return;
  waiting = true;
  auto handler = [weak = weak_from_this(), s = w.socket, id = w.id,
                  read](const boost::system::error_code& error) {
    if (auto self = weak.lock()) self->onReady(s, id, read, error);
  };
  pollfd probe{w.socket, static_cast<short>(read ? POLLIN : POLLOUT), 0};
  if (::poll(&probe, 1, 0) > 0 && probe.revents != 0) {
    boost::asio::post(io_, [handler] { handler({}); });
  } else {
    using Descriptor = boost::asio::posix::stream_descriptor;
    w.descriptor.async_wait(read ? Descriptor::wait_read : Descriptor::wait_write, handler);
  }
}

void HttpMulti::onReady(curl_socket_t s, std::uint64_t id, bool read,
                        const boost::system::error_code& error) {
  if (closed_ || error == boost::asio::error::operation_aborted) return;
  auto it = watches_.find(s);
  if (it == watches_.end() || it->second->id != id) return;  // a watch that has ended
  Watch& w = *it->second;
  (read ? w.waitingRead : w.waitingWrite) = false;
  if (w.wanted & (read ? CURL_POLL_IN : CURL_POLL_OUT)) {
    act(s, (read ? CURL_CSELECT_IN : CURL_CSELECT_OUT) | (error ? CURL_CSELECT_ERR : 0));
    it = watches_.find(s);
    if (it != watches_.end() && it->second->id == id) arm(*it->second, read);
  }
  drain();
}

int HttpMulti::onTimer(CURLM* /*multi*/, long timeoutMs, void* self) {
  static_cast<HttpMulti*>(self)->setTimer(timeoutMs);
  return 0;
}

void HttpMulti::setTimer(long timeoutMs) {
  const std::uint64_t generation = ++timerGeneration_;
  timer_.cancel();
  if (timeoutMs < 0) return;  // libcurl needs no timer now
  timer_.expires_after(std::chrono::milliseconds(timeoutMs));
  timer_.async_wait([weak = weak_from_this(), generation](const boost::system::error_code& error) {
    auto self = weak.lock();
    if (!self || error || self->closed_ || generation != self->timerGeneration_) return;
    self->act(CURL_SOCKET_TIMEOUT, 0);
    self->drain();
  });
}

void HttpMulti::act(curl_socket_t s, int events) {
  if (closed_) return;
  int running = 0;
  curl_multi_socket_action(multi_, s, events, &running);
}

std::size_t HttpMulti::onHeader(char* buffer, std::size_t size, std::size_t count, void* transfer) {
  auto& t = *static_cast<HttpRequest::Transfer*>(transfer);
  const std::size_t length = size * count;
  t.headerBytes += length;
  if (t.headerBytes > kMaxHeaderBytes) {
    t.headersTooLarge = true;
    return 0;  // ends the transfer
  }
  // Trailers, and anything else after the final response's headers, are not reported.
  if (t.responseReady) return length;
  std::string_view line(buffer, length);
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);

  if (line.starts_with("HTTP/")) {  // a new response: a redirect or an interim one came before
    t.response = HttpResponse{};
  } else if (line.empty()) {  // the end of a response's headers
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    // libcurl follows a redirect itself and drops its body.
    t.responseReady = t.response.status >= 200 && !isRedirect(t.response);
  } else if ((line.front() == ' ' || line.front() == '\t') && !t.response.headers.empty()) {
    std::string& value = t.response.headers.back().second;  // a folded line goes on the previous value
    value += ' ';
    value += trimmed(line);
  } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
    t.response.headers.emplace_back(trimmed(line.substr(0, colon)), trimmed(line.substr(colon + 1)));
  }
  return length;
}

std::size_t HttpMulti::onData(char* buffer, std::size_t size, std::size_t count, void* transfer) {
  auto& t = *static_cast<HttpRequest::Transfer*>(transfer);
  const std::size_t length = size * count;
  if (!t.responseReady) {  // a response the header callback took for a redirect, yet not followed
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    t.responseReady = true;
  }
  if (length > static_cast<std::uint64_t>(t.maxBody - t.received)) {
    t.bodyTooLarge = true;
    return 0;  // ends the transfer
  }
  t.received += static_cast<std::int64_t>(length);
  t.pending.insert(t.pending.end(), buffer, buffer + length);
  return length;
}

void HttpMulti::drain() {
  int left = 0;
  while (!closed_) {
    CURLMsg* message = curl_multi_info_read(multi_, &left);
    if (!message) break;
    if (message->msg != CURLMSG_DONE) continue;
    // The message does not survive removing its handle.
    CURL* easy = message->easy_handle;
    const CURLcode result = message->data.result;
    void* request = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &request);
    if (request) complete(static_cast<HttpRequest*>(request), result);
  }
  dispatch();
}

void HttpMulti::complete(HttpRequest* request, CURLcode result) {
  HttpRequest::Transfer& t = *request->transfer_;
  if (result == CURLE_OK && !t.responseReady) {  // a response without a body
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    t.response.status = static_cast<int>(status);
    t.responseReady = true;
  }
  curl_multi_remove_handle(multi_, t.easy);
  curl_easy_cleanup(t.easy);
  t.easy = nullptr;
  t.ended = true;
  if (result == CURLE_OK) return;

  HttpError error;
  switch (result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
      error.kind = HttpErrorKind::InvalidRequest;
      break;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      error.kind = HttpErrorKind::CannotConnect;
      break;
    case CURLE_OPERATION_TIMEDOUT:
      error.kind = HttpErrorKind::TimedOut;
      break;
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_HTTP2_STREAM:
      error.kind = HttpErrorKind::ConnectionLost;
      break;
    case CURLE_FILESIZE_EXCEEDED:
      error.kind = HttpErrorKind::TooLarge;
      break;
    case CURLE_WRITE_ERROR:
      error.kind = t.bodyTooLarge || t.headersTooLarge ? HttpErrorKind::TooLarge : HttpErrorKind::Other;
      break;
    default:
      error.kind = HttpErrorKind::Other;
      break;
  }
  if (t.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
    error.message = "the body is longer than " + std::to_string(t.maxBody) + " bytes";
  } else if (t.headersTooLarge) {
    error.message = "the response headers are too long";
  } else {
    error.message = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
  }
  t.error = std::move(error);
}

void HttpMulti::dispatch() {
  std::vector<Ref<HttpRequest>> due;  // held: a report may drop the caller's reference
  for (HttpRequest* request : requests_) {
    if (request->transfer_->hasReport()) due.emplace_back(request);
  }
  for (const auto& request : due) {
    if (closed_) return;
    report(request.get());
  }
}

void HttpMulti::report(HttpRequest* request) {
  // Each report may cancel this request, end the whole client, or drop the
  // caller's reference, which leaves only the one dispatch() holds: that is a
  // cancel too.
  auto active = [&] { return request->multi_ == this && request->retainCount() > 1; };
  if (!active()) return;
  HttpRequest::Transfer& t = *request->transfer_;
  const std::shared_ptr<HttpHandlers> handlers = t.handlers;
  if (t.responseReady && !t.responseReported) {
    t.responseReported = true;
    if (handlers->response) handlers->response(t.response);
    if (!active()) return;
  }
  if (!t.pending.empty()) {
    Bytes chunk;
    chunk.swap(t.pending);
    if (handlers->data) handlers->data(chunk);
    if (!active()) return;
  }
  if (t.ended) {
    const std::optional<HttpError> error = std::move(t.error);
    detach(request);
    if (error) {
      if (handlers->failed) handlers->failed(*error);
    } else if (handlers->finished) {
      handlers->finished();
    }
  }
}

void HttpMulti::detach(HttpRequest* request) {
  if (request->multi_ != this) return;
  VX_ASSERT(loop_.isLoopThread(), "HttpRequest is used on its client's loop thread only");
  HttpRequest::Transfer& t = *request->transfer_;
  if (t.easy) {
    curl_multi_remove_handle(multi_, t.easy);
    curl_easy_cleanup(t.easy);
    t.easy = nullptr;
  }
  curl_slist_free_all(t.headerList);
  t.headerList = nullptr;
  Bytes().swap(t.pending);
  activeRequestsInProcess -= std::erase(requests_, request);
  request->multi_ = nullptr;
  // Released last: the handlers may hold the last reference to this request,
  // or to others.
  std::shared_ptr<HttpHandlers> handlers = std::move(t.handlers);
}

void HttpMulti::postDispatch() {
  boost::asio::post(io_, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->dispatch();
  });
}

}  // namespace detail

HttpRequest::HttpRequest() = default;

HttpRequest::~HttpRequest() { cancel(); }

void HttpRequest::cancel() {
  if (multi_) multi_->cancel(this);
}

bool HttpRequest::isActive() const { return multi_ != nullptr; }

HttpClient::HttpClient(RunLoop& loop) : multi_(std::make_shared<detail::HttpMulti>(loop)) {}

HttpClient::~HttpClient() { multi_->shutdown(); }

Ref<HttpRequest> HttpClient::get(const HttpRequestOptions& options, HttpHandlers handlers) {
  return multi_->start(options, std::move(handlers));
}

Ref<HttpRequest> HttpClient::post(const HttpRequestOptions& options, std::string_view contentType,
                                  std::string_view body, HttpHandlers handlers) {
  return multi_->start(options, std::move(handlers), body, contentType);
}

std::string formUrlEncode(const std::vector<std::pair<std::string, std::string>>& fields) {
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    body += percentEncode(name);
    body += '=';
    body += percentEncode(value);
  }
  return body;
}

std::size_t HttpClient::activeCount() const { return multi_->activeCount(); }

std::size_t activeHttpRequests() { return activeRequestsInProcess.load(); }

HttpHandlers wholeAnswerHandlers(std::function<void(int status, std::string body)> done) {
  struct Answer {
    int status = 0;
    std::string body;
  };
  auto answer = std::make_shared<Answer>();
  HttpHandlers handlers;
  handlers.response = [answer](const HttpResponse& response) { answer->status = response.status; };
  handlers.data = [answer](ByteView chunk) {
    answer->body.append(reinterpret_cast<const char*>(chunk.data()), chunk.size());
  };
  handlers.finished = [answer, done] { done(answer->status, std::move(answer->body)); };
  handlers.failed = [done](const HttpError&) { done(0, {}); };
  return handlers;
}

}  // namespace platform
