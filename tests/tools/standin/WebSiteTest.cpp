#include "tools/standin/WebSite.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <boost/system/system_error.hpp>
#include <memory>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/tools/standin/StandinTestSupport.h"
#include "tools/standin/ActivityLog.h"
#include "tools/standin/WebEndpoint.h"

namespace standin {
namespace {

using standintest::toHex;

using Got = standintest::HttpReply;

// One GET on a connection of its own.
Got webGet(const WebEndpoint& endpoint, const std::string& target) {
  return standintest::httpGet(endpoint.port(), target);
}

TEST(WebSiteTest, ListsAreZeroPaddedAndEnciphered) {
  // Written by hand with the openssl command line (aes-128-ecb, -nopad, the
  // reply key) over the texts padded with zero bytes to 16.
  EXPECT_EQ(toHex(encipherList(R"({"current":12})")), "be52c5ce95b568ceb1614007a2e7e28c");
  // This text has 10 characters and gets six zero bytes; the one above has 14 and gets two.
  EXPECT_EQ(toHex(encipherList(R"([{"id":1}])")), "45d424d3c690cb5dd49ac368e42f3d51");
  // Padding that always adds bytes, as PKCS#7 does, would give 32 here.
  EXPECT_EQ(encipherList(std::string(16, 'x')).size(), 16u);  // a whole block gets no padding
}

TEST(WebSiteTest, ServesTheServerListEncipheredAndPlainForItsVersion) {
  WebEndpoint web;
  const boost::json::object list = boost::json::parse(R"({"current":12,"servers":[{"id":12}]})").as_object();
  // One call serves two paths: the one ending in .dat enciphered and the same path without it
  // plain.
  serveServerList(web, "1.2.3", list);
  EXPECT_EQ(serverListPath("1.2.3", true), "/game/config/qy/servers.1.2.3.dat");

  Got enciphered = webGet(web, "/game/config/qy/servers.1.2.3.dat");
  EXPECT_EQ(enciphered.status, 200);
  EXPECT_EQ(enciphered.body, encipherList(boost::json::serialize(list)));
  Got plain = webGet(web, "/game/config/qy/servers.1.2.3");
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(boost::json::parse(plain.body), list);
  // Only versions that were registered have a path.
  EXPECT_EQ(webGet(web, "/game/config/qy/servers.9.dat").status, 404);

  // A later call replaces the list.
  serveServerList(web, "1.2.3", boost::json::object{{"current", 3}});
  EXPECT_EQ(webGet(web, "/game/config/qy/servers.1.2.3").body, R"({"current":3})");
}

TEST(WebSiteTest, PlayerListAnswersForTheDecodedQuery) {
  WebEndpoint web;
  std::mutex mutex;
  std::vector<std::pair<std::string, std::string>> asked;
  // The callback and the test body share asked, so each access to it holds the mutex.
  servePlayerList(web, [&](const std::string& sns, const std::string& sid) {
    std::lock_guard lock(mutex);
    asked.emplace_back(sns, sid);
    return boost::json::array{boost::json::object{{"id", 1}, {"sid", sid}}};
  });

  // The query is split before it is decoded, so %26 puts an & inside sid and does not end it. %20
  // and a bare + both become a space, %2B becomes +, and %zz stays as written because it is not
  // hex.
  Got got = webGet(web, "/api/game/userPlayers?sns=3&sid=a%20b%26c%2Bd+e%zz");
  EXPECT_EQ(got.status, 200);
  EXPECT_EQ(got.body, encipherList(R"([{"id":1,"sid":"a b&c+d e%zz"}])"));
  {
    std::lock_guard lock(mutex);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(std::string("3"), std::string("a b&c+d e%zz")));
  }

  // Both parameters are required. The count checked after the loop is still 1, so these requests
  // were refused without calling the callback.
  for (const char* target :
       {"/api/game/userPlayers?sns=3", "/api/game/userPlayers?sid=x", "/api/game/userPlayers"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(webGet(web, target).status, 400);
  }
  std::lock_guard lock(mutex);
  EXPECT_EQ(asked.size(), 1u);
}

TEST(WebEndpointTest, HandlersSeeTheRequestAndScriptsReplaceThem) {
  WebEndpoint web;
  web.handle("/echo", [](const WebRequest& request) {
    std::string body = request.path;
    // Pairs are walked in the order they were sent, so the body shows order and repeats as well as
    // values.
    for (const auto& [name, value] : request.query) body += "|" + name + "=" + value;
    return WebAnswer{.status = 201, .body = body};
  });
  // The empty part between && is skipped, flag without = gets an empty value, %3D becomes = only
  // after the split, the second a is kept, %41 is decoded in a name too, and a lone % stays.
  Got echoed = webGet(web, "/echo?a=1&&flag&b=x%3Dy&a=2&%41=%");
  EXPECT_EQ(echoed.status, 201);
  EXPECT_EQ(echoed.body, "/echo|a=1|flag=|b=x=y|a=2|A=%");

  // An exception in a handler turns into a 500 reply, and the endpoint goes on serving.
  web.handle("/throws", [](const WebRequest&) -> WebAnswer { throw std::runtime_error("no"); });
  EXPECT_EQ(webGet(web, "/throws").status, 500);

  web.answer("/echo", WebAnswer{.status = 500, .body = "down"});
  Got scripted = webGet(web, "/echo?a=1");
  EXPECT_EQ(scripted.status, 500);
  EXPECT_EQ(scripted.body, "down");

  // Counted by path without the query, and across the change of handler: one request to each. The
  // call to /throws is the third in the full list.
  EXPECT_EQ(web.receivedFor("/echo"), 2u);
  const auto received = web.received();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].target, "/echo?a=1&&flag&b=x%3Dy&a=2&%41=%");
  // With a sent twice, queryValue gives the first value; a name that was not sent gives nullopt,
  // unlike flag, which is present but empty.
  EXPECT_EQ(received[0].queryValue("a"), "1");
  EXPECT_EQ(received[0].queryValue("missing"), std::nullopt);
}

// The requests kept for tests are the latest few (none once told so), and
// each request is logged by method, path and status, never its query.
TEST(WebEndpointTest, KeepsABoundedListOfRequestsAndLogsEachOne) {
  std::ostringstream lines;
  // The endpoint is handed a pointer to the log, so the log is declared first and outlives it.
  ActivityLog log(lines);
  WebEndpoint web;
  web.setLog(&log);
  web.answer("/a", WebAnswer{.body = "a"});
  web.answer("/gone", WebAnswer{.drop = true});
  web.keepRequests(2);
  // Four requests against a bound of two: the first two fall out of the list.
  for (const char* target : {"/a?n=1", "/a?n=2", "/missing?session=s3cret", "/a?n=3"}) webGet(web, target);
  const auto kept = web.received();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].target, "/missing?session=s3cret");
  EXPECT_EQ(kept[1].target, "/a?n=3");
  // Counts only what is still kept: /a was asked three times, but one of those is left.
  EXPECT_EQ(web.receivedFor("/a"), 1u);
  // Zero also clears what was already held, not just what comes later.
  web.keepRequests(0);
  EXPECT_TRUE(web.received().empty());
  webGet(web, "/a");
  EXPECT_TRUE(web.received().empty());
  // A dropped request gets no reply, so the client throws instead of returning a status.
  EXPECT_THROW(webGet(web, "/gone"), boost::system::system_error);

  std::vector<std::string> tails;
  std::istringstream in(lines.str());
  // Cuts each line after its first space, since the leading word is not part of the expected text.
  for (std::string line; std::getline(in, line);) tails.push_back(line.substr(line.find(' ') + 1));
  const std::string port = "127.0.0.1:" + std::to_string(web.port());
  // All six requests are logged, including the two made after keepRequests(0): the log does not
  // depend on the kept list.
  const std::vector<std::string> expected = {
      port + " request GET \"/a\": 200",       port + " request GET \"/a\": 200",
      port + " request GET \"/missing\": 404", port + " request GET \"/a\": 200",
      port + " request GET \"/a\": 200",       port + " request GET \"/gone\": dropped"};
  EXPECT_EQ(tails, expected);
  EXPECT_EQ(lines.str().find("s3cret"), std::string::npos);
}

TEST(WebEndpointTest, ListensOnAGivenPort) {
  // A port the system just handed out and let go; another process may take it
  // in between, so a few are tried.
  std::unique_ptr<WebEndpoint> web;
  std::uint16_t port = 0;
  for (int attempt = 0; attempt < 5 && !web; ++attempt) {
    // The temporary endpoint is destroyed at the end of this statement, which frees its port for
    // the next one.
    port = WebEndpoint().port();
    try {
      // If the port is taken the constructor throws, web stays null and the loop tries another, up
      // to five times.
      web = std::make_unique<WebEndpoint>(port);
    } catch (const boost::system::system_error&) {
    }
  }
  ASSERT_TRUE(web) << "no free port could be taken";
  EXPECT_EQ(web->port(), port);
  web->answer("/x", WebAnswer{.body = "here"});
  EXPECT_EQ(webGet(*web, "/x").body, "here");
}

}  // namespace
}  // namespace standin
