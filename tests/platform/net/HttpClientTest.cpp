/*
 * Runs the HTTP client against a scripted local server and checks what each request reports, in
 * which order, and when it falls silent. A test scripts answers by path, starts a request with
 * fetch and turns the run loop until the Recording shows the wanted state. Recording turns the
 * reports into a string of letters, so a whole sequence can be compared at once. Reports arrive
 * only while the loop runs, which is why a test can still attach a reaction after starting a
 * request. Answers can be held back part-way, which lets a test act in the middle of a transfer.
 */
#include "platform/net/HttpClient.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "platform/foundation/RunLoop.h"
#include "platform/net/ActiveHttp.h"
#include "tests/support/TempDir.h"
#include "tools/standin/WebEndpoint.h"

using namespace platform;
using standin::WebAnswer;
using standin::WebEndpoint;
using ::testing::MatchesRegex;

namespace {

// A generous bound on the real time a report may take to come; never asserted.
constexpr double kWait = 10.0;

// A body that tells its bytes apart, so that a lost or repeated chunk shows.
std::string patterned(std::size_t size) {
  std::string body(size, '\0');
  // Steps of 7 visit all 26 letters before repeating, and i / 26 shifts every further block by one
  // letter, so the pattern repeats only after 676 bytes. Index 0 gives a, index 1 gives h and
  // index 26 gives b.
  for (std::size_t i = 0; i < size; ++i) body[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  return body;
}

// A port on 127.0.0.1 that nothing listens on.
std::uint16_t closedPort() {
  boost::asio::io_context io;
  // Port 0 lets the system pick a free port. The acceptor closes when the function returns, so
  // connecting to that number is then refused.
  boost::asio::ip::tcp::acceptor acceptor(
      io, boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0));
  return acceptor.local_endpoint().port();
}

// Everything one request reported. `shape` has one letter per report:
// R response, D data, F finished, X failed.
struct Recording {
  // Chunk boundaries are not fixed, so longer bodies are matched with a pattern such as RD+F and
  // not with an exact string.
  std::string shape;
  HttpResponse response;
  std::string body;
  std::optional<HttpError> error;
  // Called after each report is recorded.
  std::function<void(char)> then;

  // F and X are the two possible last reports; a cancelled request gets neither, so it never
  // counts as ended.
  bool ended() const { return !shape.empty() && (shape.back() == 'F' || shape.back() == 'X'); }

  // The handlers capture this, so the Recording must stay at its address and outlive the reports.
  // The tests declare it before the request for that reason.
  HttpHandlers handlers() {
    return HttpHandlers{
        [this](const HttpResponse& r) {
          // The data is stored before record runs, so a reaction in then already sees the report
          // it reacts to.
          response = r;
          record('R');
        },
        [this](ByteView chunk) {
          // A data report carries at least one byte, which is why an empty body shows as RF with
          // no D.
          EXPECT_FALSE(chunk.empty());
          body += asString(chunk);
          record('D');
        },
        [this] { record('F'); },
        [this](const HttpError& e) {
          error = e;
          record('X');
        },
    };
  }

 private:
  void record(char report) {
    shape += report;
    // The reaction runs inside the client's own callback, so whatever it cancels, drops or
    // destroys happens while the client is still reporting.
    if (then) then(report);
  }
};

// Holds the loop, the server and the client for one test. The client is built on the loop and is
// declared after it, so the loop outlives it.
class HttpClientTest : public ::testing::Test {
 protected:
  // The tests talk to 127.0.0.1 only, never through a proxy the environment names.
  static void SetUpTestSuite() { ::setenv("no_proxy", "127.0.0.1", 1); }

  void TearDown() override {
    // The client goes first so that it cannot be what keeps a request alive. References held by
    // the test body are gone by now, so a count above zero means a request leaked.
    client_.reset();
    if (Object::countsLiveObjects()) {
      EXPECT_EQ(Object::liveCount<HttpRequest>(), 0);
    }
  }

  Ref<HttpRequest> fetch(const std::string& target, Recording& recording,
                         const std::function<void(HttpRequestOptions&)>& adjust = {}) {
    HttpRequestOptions options;
    // A target that begins with a slash is a path on the test server; anything else, even an empty
    // string, goes to the client unchanged.
    options.url = target.starts_with("/") ? server_.url(target) : target;
    if (adjust) adjust(options);
    return client_->get(options, recording.handlers());
  }

  // Returns false if the condition does not come true in time, so callers assert on it before they
  // look at the results.
  bool runUntil(const std::function<bool()>& done) { return loop_.runUntil(done, kWait); }
  bool runUntilEnded(const Recording& recording) {
    return runUntil([&] { return recording.ended(); });
  }

  RunLoop loop_;
  WebEndpoint server_;
  std::unique_ptr<HttpClient> client_ = std::make_unique<HttpClient>(loop_);
};

TEST_F(HttpClientTest, ReportsStatusHeadersThenTheBodyAsItArrives) {
  const std::string body = patterned(200 * 1024);
  server_.answer("/table",
                 WebAnswer{.status = 200, .headers = {{"X-Table", "role"}}, .body = body, .holdAfter = 1000});
  Recording recording;
  auto request = fetch("/table?version=3", recording);

  // The first part is reported while the server still holds the rest.
  ASSERT_TRUE(runUntil([&] { return recording.body.size() >= 1000; }));
  EXPECT_FALSE(recording.ended());
  EXPECT_TRUE(request->isActive());
  EXPECT_THAT(recording.shape, MatchesRegex("RD+"));
  EXPECT_EQ(recording.response.status, 200);
  // Header names are matched without regard to case: X-Table was sent and x-table finds it.
  ASSERT_NE(recording.response.header("x-table"), nullptr);
  EXPECT_EQ(*recording.response.header("x-table"), "role");
  ASSERT_NE(recording.response.header("Content-Length"), nullptr);
  // The announced length is that of the whole body, 204800 bytes, although the server has sent
  // only the start of it.
  EXPECT_EQ(*recording.response.header("Content-Length"), std::to_string(body.size()));
  EXPECT_EQ(recording.response.header("X-Missing"), nullptr);

  server_.release();
  ASSERT_TRUE(runUntilEnded(recording));
  // At least one D came before the release and at least one after it, hence two or more.
  EXPECT_THAT(recording.shape, MatchesRegex("RDD+F"));
  EXPECT_EQ(recording.body, body);
  EXPECT_FALSE(request->isActive());
  EXPECT_EQ(client_->activeCount(), 0u);

  const auto received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "GET");
  // The answer was scripted for /table alone, so the server matches without the query, while the
  // recorded target keeps it.
  EXPECT_EQ(received[0].target, "/table?version=3");
}

TEST_F(HttpClientTest, ErrorStatusesAreResponsesNotFailures) {
  struct Case {
    int status;
    std::string body;
    const char* shape;
  };
  // The two empty bodies expect RF, the others at least one D.
  const Case cases[] = {
      {404, "no such table", "RD+F"}, {500, "broken", "RD+F"}, {503, "", "RF"}, {204, "", "RF"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string path = "/status" + std::to_string(c.status);
    server_.answer(path, WebAnswer{.status = c.status, .body = c.body});
    Recording recording;
    auto request = fetch(path, recording);
    ASSERT_TRUE(runUntilEnded(recording));
    EXPECT_THAT(recording.shape, MatchesRegex(c.shape));
    EXPECT_EQ(recording.response.status, c.status);
    EXPECT_EQ(recording.body, c.body);
    EXPECT_FALSE(recording.error);
  }
  // A path nobody scripted is the server's 404, a response too.
  Recording unscripted;
  auto request = fetch("/nowhere", unscripted);
  ASSERT_TRUE(runUntilEnded(unscripted));
  EXPECT_EQ(unscripted.shape.back(), 'F');
  EXPECT_EQ(unscripted.response.status, 404);
}

TEST_F(HttpClientTest, BrokenTransfersFailWithTheirKind) {
  const std::string body = patterned(1000);
  // The server waits far longer than the 0.2 seconds the request allows, so only the time-out can
  // end it.
  server_.answer("/late", WebAnswer{.body = "late", .delaySeconds = 60});
  server_.answer("/cut", WebAnswer{.body = body, .truncateAfter = 400});
  server_.answer("/dropped", WebAnswer{.drop = true});
  server_.answer("/stalled", WebAnswer{.body = body, .holdAfter = 100});  // never released here

  struct Case {
    const char* name;
    std::string url;
    double timeoutSeconds;
    HttpErrorKind kind;
    const char* shape;
    std::string body;
  };
  // The limit of 60 seconds is longer than kWait. In those cases the failure itself has to end the
  // request, because waiting for the time-out would fail the test first.
  const Case cases[] = {
      {"refused connection", "http://127.0.0.1:" + std::to_string(closedPort()) + "/x", 60,
       HttpErrorKind::CannotConnect, "X", ""},
      {"no answer in time", server_.url("/late"), 0.2, HttpErrorKind::TimedOut, "X", ""},
      {"body stalls past the time-out", server_.url("/stalled"), 1.0, HttpErrorKind::TimedOut, "RD*X",
       body.substr(0, 100)},
      {"body shorter than announced", server_.url("/cut"), 60, HttpErrorKind::ConnectionLost, "RD*X",
       body.substr(0, 400)},
      {"connection dropped unanswered", server_.url("/dropped"), 60, HttpErrorKind::ConnectionLost, "X", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Recording recording;
    auto request =
        fetch(c.url, recording, [&](HttpRequestOptions& o) { o.timeoutSeconds = c.timeoutSeconds; });
    ASSERT_TRUE(runUntilEnded(recording));
    // D* leaves the number of chunks open; the body comparison below is what demands that the
    // bytes received before the failure were reported.
    EXPECT_THAT(recording.shape, MatchesRegex(c.shape));
    ASSERT_TRUE(recording.error);
    EXPECT_EQ(recording.error->kind, c.kind) << recording.error->message;
    EXPECT_FALSE(recording.error->message.empty());
    EXPECT_EQ(recording.body, c.body);
    EXPECT_FALSE(request->isActive());
  }
  EXPECT_EQ(client_->activeCount(), 0u);
}

TEST_F(HttpClientTest, OnlyHttpAndHttpsAreSpoken) {
  vxtest::TempDir dir;
  vxtest::writeFile(dir / "secret.txt", "local file");
  const std::string port = std::to_string(server_.port());
  // The schemes other than file use the test server's real port, so an attempt to speak them would
  // show up in its connection count.
  const std::string urls[] = {
      "file://" + (dir / "secret.txt").string(),
      "ftp://127.0.0.1:" + port + "/table",
      "gopher://127.0.0.1:" + port + "/",
      "dict://127.0.0.1:" + port + "/",
      "127.0.0.1:" + port + "/no-scheme",
      "http://127.0.0.1:" + port + std::string("/nul\0byte", 9),
      "not a url",
      "",
  };
  for (const std::string& url : urls) {
    SCOPED_TRACE(url);
    Recording recording;
    auto request = fetch(url, recording);
    // Even a request refused at once reports later, from the loop. The caller thus holds its
    // reference before the first report can arrive.
    EXPECT_EQ(recording.shape, "") << "reported from inside get()";
    EXPECT_TRUE(request->isActive());
    ASSERT_TRUE(runUntilEnded(recording));
    EXPECT_EQ(recording.shape, "X");
    EXPECT_EQ(recording.error->kind, HttpErrorKind::InvalidRequest) << recording.error->message;
  }
  EXPECT_EQ(server_.connections(), 0);
}

TEST_F(HttpClientTest, RedirectsAreFollowedWithinHttpOnly) {
  vxtest::TempDir dir;
  vxtest::writeFile(dir / "secret.txt", "local file");
  const std::string port = std::to_string(server_.port());
  // The first hop has its own body and header so that either would be noticed if it leaked into
  // the final response.
  server_.answer(
      "/old", WebAnswer{.status = 301, .headers = {{"Location", "/new"}, {"X-Hop", "1"}}, .body = "moved"});
  server_.answer("/new", WebAnswer{.headers = {{"X-Final", "yes"}}, .body = "here"});
  server_.answer("/to-ftp",
                 WebAnswer{.status = 302, .headers = {{"Location", "ftp://127.0.0.1:" + port + "/x"}}});
  server_.answer("/to-file", WebAnswer{.status = 302,
                                       .headers = {{"Location", "file://" + (dir / "secret.txt").string()}}});

  Recording followed;
  auto request = fetch("/old", followed);
  ASSERT_TRUE(runUntilEnded(followed));
  // Only the last response of the chain is reported: one R, and no data from the body "moved".
  EXPECT_EQ(followed.shape, "RDF");
  EXPECT_EQ(followed.response.status, 200);
  EXPECT_EQ(followed.body, "here");
  EXPECT_NE(followed.response.header("X-Final"), nullptr);
  EXPECT_EQ(followed.response.header("X-Hop"), nullptr);

  for (const char* path : {"/to-ftp", "/to-file"}) {
    SCOPED_TRACE(path);
    Recording refused;
    auto refusedRequest = fetch(path, refused);
    ASSERT_TRUE(runUntilEnded(refused));
    // The redirect response itself is not reported either, so the caller sees a failure and no
    // status.
    EXPECT_EQ(refused.shape, "X");
    EXPECT_EQ(refused.error->kind, HttpErrorKind::InvalidRequest) << refused.error->message;
  }
  std::vector<std::string> targets;
  for (const auto& r : server_.received()) targets.push_back(r.target);
  // The complete list of requests shows that each path was asked for once and that the refused
  // redirects led to no further request here.
  EXPECT_THAT(targets, ::testing::ElementsAre("/old", "/new", "/to-ftp", "/to-file"));
}

TEST_F(HttpClientTest, RequestHeadersAreSentAndMalformedOnesRefused) {
  server_.answer("/echo", WebAnswer{.body = "ok"});
  Recording sent;
  auto request = fetch("/echo", sent, [](HttpRequestOptions& o) {
    o.headers = {{"X-Session", "abc 123"}, {"Range", "bytes=10-"}, {"X-Empty", ""}};
  });
  ASSERT_TRUE(runUntilEnded(sent));
  const auto received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].header("X-Session"), "abc 123");
  EXPECT_EQ(received[0].header("Range"), "bytes=10-");
  // The list is searched directly so that the header has to be present, not merely read as empty.
  EXPECT_TRUE(std::any_of(received[0].headers.begin(), received[0].headers.end(),
                          [](const auto& h) { return h.first == "X-Empty" && h.second.empty(); }));

  // Line breaks in a value, a space or colon in a name, an empty name and a NUL would all change
  // how the header block is read. The NUL value is built with an explicit length of 3, as it would
  // otherwise end after the first letter.
  const HttpHeaders malformed[] = {
      {{"X-Split", "a\r\nX-Injected: 1"}},
      {{"X-Line", "a\nb"}},
      {{"Bad Name", "v"}},
      {{"Colon:Name", "v"}},
      {{"", "v"}},
      {{std::string("X-Nul"), std::string("a\0b", 3)}},
  };
  for (const HttpHeaders& headers : malformed) {
    SCOPED_TRACE(headers[0].first);
    Recording refused;
    auto refusedRequest = fetch("/echo", refused, [&](HttpRequestOptions& o) { o.headers = headers; });
    ASSERT_TRUE(runUntilEnded(refused));
    EXPECT_EQ(refused.shape, "X");
    EXPECT_EQ(refused.error->kind, HttpErrorKind::InvalidRequest);
  }
  // The path is scripted and would have answered, so a count still at 1 proves that the malformed
  // requests were never sent.
  EXPECT_EQ(server_.received().size(), 1u);
}

TEST_F(HttpClientTest, FormPostsSendTheirEncodedBodyAndContentType) {
  server_.answer("/form", WebAnswer{.body = "posted"});
  Recording posted;
  HttpRequestOptions options;
  options.url = server_.url("/form");
  const std::string body = formUrlEncode({{"m", "a&b=c d+e"}, {"名字", "玩家"}, {"empty", ""}});
  // Separators inside a value are escaped, a space becomes %20 and a literal plus becomes %2B. The
  // Chinese characters are escaped byte by byte from UTF-8, three bytes each, and an empty value
  // keeps its equals sign.
  EXPECT_EQ(body, "m=a%26b%3Dc%20d%2Be&%E5%90%8D%E5%AD%97=%E7%8E%A9%E5%AE%B6&empty=");
  auto request = client_->post(options, kFormContentType, body, posted.handlers());
  ASSERT_TRUE(runUntilEnded(posted));
  EXPECT_EQ(posted.body, "posted");
  const auto received = server_.received();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, body);
  // Decoding on the server gives the original text back, which shows that the escaped separators
  // did not split the field.
  EXPECT_EQ(received[0].formValue("m"), "a&b=c d+e");
  EXPECT_EQ(received[0].formValue("名字"), "玩家");
  EXPECT_EQ(received[0].formValue("empty"), "");

  // An empty body is a POST of nothing; a content type that would split the
  // header is refused before anything is sent.
  Recording empty;
  auto emptyRequest = client_->post(options, kFormContentType, "", empty.handlers());
  ASSERT_TRUE(runUntilEnded(empty));
  EXPECT_EQ(empty.shape.back(), 'F');
  Recording refused;
  auto refusedRequest = client_->post(options, "text/plain\r\nX-Injected: 1", "x", refused.handlers());
  ASSERT_TRUE(runUntilEnded(refused));
  EXPECT_EQ(refused.shape, "X");
  const auto all = server_.received();
  // Two requests in total: the form and the empty post. The one with the broken content type did
  // not reach the server.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1].method, "POST");
  EXPECT_EQ(all[1].body, "");
}

TEST_F(HttpClientTest, BodiesPastTheCapAreRefused) {
  struct Case {
    const char* name;
    std::size_t bodySize;
    bool announced;  // Content-Length sent
    std::int64_t cap;
    bool accepted;
  };
  // The cap is inclusive, so 1000 bytes pass a cap of 1000. A cap of 0 is a real limit and does
  // not mean unlimited: it accepts an empty body and refuses a single byte.
  const Case cases[] = {
      {"announced, over the cap", 5000, true, 1000, false},
      {"unannounced, over the cap", 300 * 1024, false, 1000, false},
      {"unannounced, far over the cap", 300 * 1024, false, 64 * 1024, false},
      {"announced, at the cap", 1000, true, 1000, true},
      {"unannounced, at the cap", 1000, false, 1000, true},
      {"empty body, cap 0", 0, true, 0, true},
      {"one byte, cap 0", 1, false, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = patterned(c.bodySize);
    // The position in the array gives each case a path of its own, from /cap0 to /cap6.
    const std::string path = "/cap" + std::to_string(&c - cases);
    // The server holds an announced body that is too long after its first
    // bytes, which a refusal that came only when the cap is passed would report.
    const bool held = c.announced && !c.accepted;
    // For the announced 5000 bytes the hold comes after 500, half the cap. Without a
    // Content-Length the end of the body is marked by closing the connection.
    server_.answer(path, WebAnswer{.body = body,
                                   .holdAfter = held ? std::optional<std::size_t>(c.cap / 2) : std::nullopt,
                                   .closeDelimited = !c.announced});
    Recording recording;
    auto request = fetch(path, recording, [&](HttpRequestOptions& o) { o.maxBodyBytes = c.cap; });
    // Stops at the first bytes or at the end, whichever comes first. If an announced body were
    // refused only while being counted, its first 500 bytes would already be recorded here and
    // fail the check for an empty body.
    ASSERT_TRUE(runUntil([&] { return recording.ended() || !recording.body.empty(); }));
    server_.release();
    ASSERT_TRUE(runUntilEnded(recording));
    if (c.accepted) {
      EXPECT_EQ(recording.shape.back(), 'F');
      EXPECT_EQ(recording.body, body);
      continue;
    }
    ASSERT_TRUE(recording.error);
    EXPECT_EQ(recording.error->kind, HttpErrorKind::TooLarge) << recording.error->message;
    // Part of an unannounced body may be reported before the cap is reached, but never more than
    // the cap, and what was reported must be a true prefix.
    EXPECT_LE(recording.body.size(), static_cast<std::size_t>(c.cap));
    EXPECT_EQ(recording.body, body.substr(0, recording.body.size()));
    if (c.announced) {
      EXPECT_EQ(recording.body, "") << "refused before any byte, from the announced length";
    }
  }
}

// Ways to stop a request under way, each of which must silence it.
enum class Stop { Cancel, DropReference, DestroyClient };

TEST_F(HttpClientTest, AStoppedRequestReportsNothingMore) {
  server_.answer("/held", WebAnswer{.body = patterned(50 * 1024), .holdAfter = 500});
  server_.answer("/after", WebAnswer{.body = "after"});
  for (Stop stop : {Stop::Cancel, Stop::DropReference, Stop::DestroyClient}) {
    SCOPED_TRACE(static_cast<int>(stop));
    if (!client_) client_ = std::make_unique<HttpClient>(loop_);
    Recording held;
    auto request = fetch("/held", held);
    // Waiting for the 500 bytes ensures that the transfer is really under way when it is stopped,
    // with the rest still to come.
    ASSERT_TRUE(runUntil([&] { return held.body.size() >= 500; }));
    const std::string shapeWhenStopped = held.shape;

    switch (stop) {
      case Stop::Cancel:
        request->cancel();
        request->cancel();  // again: harmless
        EXPECT_FALSE(request->isActive());
        break;
      case Stop::DropReference:
        // This was the only reference outside the client, so the client must not keep an abandoned
        // request going.
        request.reset();
        break;
      case Stop::DestroyClient:
        client_.reset();
        // The request object outlives its client here and has to answer for itself without it.
        EXPECT_FALSE(request->isActive());
        request->cancel();  // after the client: harmless
        // The activeCount check and the later request need a client again.
        client_ = std::make_unique<HttpClient>(loop_);
        break;
    }
    EXPECT_EQ(client_->activeCount(), 0u);

    // The server sends the rest; a later request's end shows the loop has
    // handled whatever came meanwhile.
    server_.release();
    Recording after;
    auto afterRequest = fetch("/after", after);
    ASSERT_TRUE(runUntilEnded(after));
    // The condition is never true, so the loop simply runs for another 0.05 seconds and picks up
    // stragglers.
    loop_.runUntil([] { return false; }, 0.05);
    EXPECT_EQ(held.shape, shapeWhenStopped);
    EXPECT_EQ(after.body, "after");
  }
}

TEST_F(HttpClientTest, ReportsMayCancelDropOrStartRequests) {
  server_.answer("/a", WebAnswer{.body = patterned(3000)});
  server_.answer("/b", WebAnswer{.body = "second"});

  // Cancelled from inside its response report: no data, no end.
  Recording cancelled;
  Ref<HttpRequest> request = fetch("/a", cancelled);
  // The lambda captures the reference variable itself, so it acts on whatever request the variable
  // holds when the report comes.
  cancelled.then = [&](char report) {
    if (report == 'R') request->cancel();
  };
  // Its own last reference dropped from inside its first data report.
  Recording dropped;
  Ref<HttpRequest> droppedRequest = fetch("/a", dropped);
  dropped.then = [&](char report) {
    // The request loses its last outside reference while its own handler is still running, so it
    // must stay valid until that call returns.
    if (report == 'D') droppedRequest.reset();
  };
  // A chain: the end of one request starts the next, as a download chain does.
  Recording first;
  Recording second;
  Ref<HttpRequest> chained = fetch("/b", first);
  first.then = [&](char report) {
    // The assignment releases the finished request from inside its own final report and starts a
    // new one on the same client.
    if (report == 'F') chained = fetch("/b", second);
  };

  ASSERT_TRUE(runUntilEnded(second));
  // The end of the chain says nothing about the other two requests, which may need a few more
  // turns of the loop.
  ASSERT_TRUE(runUntil([&] { return client_->activeCount() == 0; }));
  EXPECT_EQ(cancelled.shape, "R");
  // The body may have come in a single chunk; even then the F is withheld.
  EXPECT_EQ(dropped.shape, "RD");
  EXPECT_EQ(first.shape, "RDF");
  EXPECT_EQ(second.shape, "RDF");
  EXPECT_EQ(second.body, "second");
}

TEST_F(HttpClientTest, ARequestHeldOnlyByItsOwnHandlersLivesUntilItEnds) {
  server_.answer("/a", WebAnswer{.body = "kept"});
  server_.answer("/held", WebAnswer{.body = patterned(10 * 1024), .holdAfter = 100});
  // Fire and forget: the only reference is in the request's own handlers, and
  // it goes when they do (the fixture checks that no request is left).
  auto start = [&](const std::string& path, Recording& recording) {
    // The shared holder and the request refer to each other: the holder owns the reference and the
    // finished handler owns the holder. The cycle lasts until the request lets go of its handlers.
    auto self = std::make_shared<Ref<HttpRequest>>();
    HttpHandlers handlers = recording.handlers();
    // The capture copies the old finished handler before the assignment replaces it, so the
    // wrapper still records F and does not call itself.
    handlers.finished = [self, finished = handlers.finished] { finished(); };
    HttpRequestOptions options;
    options.url = server_.url(path);
    *self = client_->get(options, handlers);
    // A plain pointer that keeps nothing alive; it is valid only until the request ends.
    return self->get();
  };
  Recording kept;
  start("/a", kept);
  ASSERT_TRUE(runUntilEnded(kept));
  EXPECT_EQ(kept.shape, "RDF");
  EXPECT_EQ(kept.body, "kept");

  // Cancelled through a plain pointer: the cancel releases the request itself.
  Recording cancelled;
  HttpRequest* cancelledRequest = start("/held", cancelled);
  ASSERT_TRUE(runUntil([&] { return !cancelled.body.empty(); }));
  // The finished handler is never called on this path, so the cycle has to break because cancel
  // drops the handlers. The pointer must not be used after this call.
  cancelledRequest->cancel();
  EXPECT_EQ(client_->activeCount(), 0u);
  if (Object::countsLiveObjects()) {
    // Checked without turning the loop again, so the release has to happen within cancel itself.
    EXPECT_EQ(Object::liveCount<HttpRequest>(), 0);
  }
}

TEST_F(HttpClientTest, AReportMayDestroyTheClient) {
  // The hold keeps both transfers unfinished, so the destruction meets one request in the middle
  // of a report and another still waiting.
  server_.answer("/a", WebAnswer{.body = patterned(100 * 1024), .holdAfter = 10});
  Recording destroying;
  Recording other;
  auto request = fetch("/a", destroying);
  auto otherRequest = fetch("/a", other);
  destroying.then = [&](char report) {
    // The client is destroyed by a handler it is itself calling, and it has to return from that
    // call without touching its own state.
    if (report == 'R') client_.reset();
  };
  ASSERT_TRUE(runUntil([&] { return !client_; }));
  server_.release();
  loop_.runUntil([] { return false; }, 0.2);
  EXPECT_EQ(destroying.shape, "R");
  EXPECT_FALSE(request->isActive());
  EXPECT_FALSE(otherRequest->isActive());
  // The other request may or may not have reported something before the client went, so only the
  // absence of an end is checked.
  EXPECT_FALSE(other.ended());
}

TEST_F(HttpClientTest, RequestsRunAtOnceAndEndIndependently) {
  const std::string slowBody = patterned(20 * 1024);
  server_.answer("/slow", WebAnswer{.body = slowBody, .holdAfter = 100});
  server_.answer("/one", WebAnswer{.body = "one"});
  server_.answer("/two", WebAnswer{.status = 404, .body = "two"});
  Recording slow, one, two, failing;
  // The total covers the whole process, so it is taken as a starting point and only differences
  // are compared.
  const std::size_t inProcess = activeHttpRequests();
  auto slowRequest = fetch("/slow", slow);
  auto oneRequest = fetch("/one", one);
  auto twoRequest = fetch("/two", two);
  auto failingRequest = fetch("http://127.0.0.1:" + std::to_string(closedPort()) + "/", failing);
  // The request to the closed port counts as well, because its failure is reported only once the
  // loop runs.
  EXPECT_EQ(client_->activeCount(), 4u);
  // Every client of the process counts in the process's total.
  HttpClient otherClient(loop_);
  Recording other;
  HttpRequestOptions otherOptions;
  otherOptions.url = server_.url("/one");
  auto otherRequest = otherClient.get(otherOptions, other.handlers());
  // Four requests from the fixture's client and one from the other client.
  EXPECT_EQ(activeHttpRequests(), inProcess + 5);

  ASSERT_TRUE(runUntil([&] { return one.ended() && two.ended() && failing.ended() && other.ended(); }));
  // The held transfer has not kept the short ones from finishing, and it is the one request still
  // counted.
  EXPECT_FALSE(slow.ended());
  EXPECT_EQ(client_->activeCount(), 1u);
  EXPECT_EQ(activeHttpRequests(), inProcess + 1);
  EXPECT_EQ(one.body, "one");
  EXPECT_EQ(two.body, "two");
  EXPECT_EQ(two.response.status, 404);
  EXPECT_EQ(failing.error->kind, HttpErrorKind::CannotConnect);

  server_.release();
  ASSERT_TRUE(runUntilEnded(slow));
  EXPECT_EQ(slow.shape.back(), 'F');
  EXPECT_EQ(slow.body, slowBody);
  EXPECT_EQ(client_->activeCount(), 0u);
  EXPECT_EQ(activeHttpRequests(), inProcess);
}

// Calls the handlers directly, without a client or a loop, so the order of reports is the test's
// own.
TEST(HttpWholeAnswerTest, HandlersReportTheStatusAndTheBodyOnceOrAFailure) {
  std::vector<std::pair<int, std::string>> reports;
  const auto record = [&](int status, const std::string& body) { reports.emplace_back(status, body); };

  platform::HttpHandlers answered = platform::wholeAnswerHandlers(record);
  platform::HttpResponse response;
  response.status = 404;
  // The status has to be kept until the end, since the callback gets it together with the complete
  // body.
  answered.response(response);
  const std::string a = "not ", b = "here";
  answered.data(platform::asView(a));
  answered.data(platform::asView(b));
  answered.finished();

  platform::HttpHandlers failed = platform::wholeAnswerHandlers(record);
  failed.failed(platform::HttpError{});

  // One entry per request: the two chunks are joined into one body, a 404 passes through as an
  // ordinary status, and a failure is told apart by status 0 with an empty body.
  EXPECT_EQ(reports, (std::vector<std::pair<int, std::string>>{{404, "not here"}, {0, ""}}));
}

}  // namespace
