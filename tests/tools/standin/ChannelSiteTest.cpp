#include "tools/standin/ChannelSite.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <string>
#include <vector>

#include "tests/tools/standin/StandinTestSupport.h"
#include "tools/standin/WebEndpoint.h"

namespace standin {
namespace {

// The JSON answer of one GET on a connection of its own.
boost::json::value get(const WebEndpoint& endpoint, const std::string& target) {
  const standintest::HttpReply reply = standintest::httpGet(endpoint.port(), target);
  EXPECT_EQ(reply.status, 200) << target;
  return boost::json::parse(reply.body);
}

std::string session(const boost::json::value& answer) {
  return std::string(answer.at("session").as_string());
}

// Sign-ins make sessions that the check confirms with the account's id and
// name; an account keeps its id; anything else is refused.
TEST(ChannelSiteTest, SessionsOfSignInsAreConfirmed) {
  WebEndpoint web;
  ChannelSite site(web);
  const auto first = get(web, "/sdk/login?account=ann");
  EXPECT_EQ(first.at("code"), 1);
  EXPECT_EQ(session(first).size(), 32u);
  const auto again = get(web, "/sdk/login?account=ann");
  const auto other = get(web, "/sdk/login?account=b%C3%A9");  // percent-encoded UTF-8
  EXPECT_NE(session(first), session(again));
  EXPECT_EQ(site.userIdOf("ann"), ChannelSite::kFirstUserId);
  EXPECT_EQ(site.userIdOf("bé"), ChannelSite::kFirstUserId + 1);
  EXPECT_EQ(site.userIdOf("nobody"), std::nullopt);
  EXPECT_EQ(site.sessionCount(), 3u);

  struct Case {
    std::string sid;
    int code;
    std::int64_t qvid;
    std::string name;
  };
  const std::vector<Case> cases = {
      {session(first), 1, ChannelSite::kFirstUserId, "ann"},
      {session(again), 1, ChannelSite::kFirstUserId, "ann"},
      {session(other), 1, ChannelSite::kFirstUserId + 1, "bé"},
      {"0123456789abcdef0123456789abcdef", 0, 0, ""},
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    for (const char* path : {"/tools/qvcheck/getuserinfo", "/tools/qvcheck/getuserinfotest"}) {
      const auto answer = get(web, std::string(path) + "?sid=" + c.sid);
      EXPECT_EQ(answer.at("state").at("code"), c.code) << path << " " << c.sid;
      if (c.code != 1) {
        EXPECT_TRUE(answer.at("data").as_object().empty());
        continue;
      }
      EXPECT_EQ(answer.at("data").at("qvid"), c.qvid);
      EXPECT_EQ(answer.at("data").at("nickName"), c.name.c_str());
    }
  }
  EXPECT_EQ(get(web, "/tools/qvcheck/getuserinfo").at("state").at("code"), 0);

  for (const std::string& refused : {std::string("/sdk/login"), std::string("/sdk/login?account="),
                                     "/sdk/login?account=" + std::string(65, 'a')}) {
    EXPECT_EQ(get(web, refused).at("code"), 0) << refused;
  }
  EXPECT_EQ(get(web, "/sdk/login?account=" + std::string(64, 'a')).at("code"), 1);
  EXPECT_EQ(site.sessionCount(), 4u);
}

}  // namespace
}  // namespace standin
