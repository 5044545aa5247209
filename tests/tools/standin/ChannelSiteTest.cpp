#include "tools/standin/ChannelSite.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <mutex>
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

// One form POST to the pay page, as the player's browser sends it.
standintest::HttpReply channelPayPost(const WebEndpoint& endpoint, const std::string& form) {
  return standintest::httpPostForm(endpoint.port(), std::string(kChannelPayPagePath), form);
}

// A payment waits on its page until the page's form pays it, once; the game
// server hears of it with the amount the site was given.
TEST(ChannelSiteTest, APaymentIsPaidOnItsPageOnce) {
  WebEndpoint web;
  ChannelSite site(web);
  std::mutex mutex;
  std::vector<std::pair<std::string, std::int64_t>> paid;
  site.setPaidHandler([&](const std::string& order, std::int64_t amount) {
    std::lock_guard lock(mutex);
    paid.emplace_back(order, amount);
    return true;
  });
  const auto answer = get(web, "/sdk/pay?order=301-1&amount=98");
  EXPECT_EQ(answer.at("code"), 1);
  EXPECT_EQ(answer.at("page"), "/sdk/paypage?order=301-1");
  const standintest::HttpReply page = standintest::httpGet(web.port(), "/sdk/paypage?order=301-1");
  EXPECT_EQ(page.status, 200);
  EXPECT_NE(page.body.find("98"), std::string::npos);
  EXPECT_TRUE(paid.empty()) << "looking at the page pays nothing";

  EXPECT_EQ(channelPayPost(web, "order=301-1").status, 200);
  EXPECT_EQ(channelPayPost(web, "order=301-1").status, 404);
  EXPECT_EQ(standintest::httpGet(web.port(), "/sdk/paypage?order=301-1").status, 404);
  EXPECT_EQ(standintest::httpGet(web.port(), "/sdk/paypage?order=%3Cb%3E").status, 400);
  std::lock_guard lock(mutex);
  EXPECT_EQ(paid, (std::vector<std::pair<std::string, std::int64_t>>{{"301-1", 98}}));
}

// Under auto-pay the payment is paid at once; what the game refuses, and
// orders or amounts out of range, are refused.
TEST(ChannelSiteTest, AutoPayPaysAtOnceAndBadPaymentsAreRefused) {
  WebEndpoint web;
  ChannelSite site(web);
  site.setAutoPay(true);
  site.setPaidHandler([](const std::string& order, std::int64_t) { return order == "7-1"; });
  EXPECT_EQ(get(web, "/sdk/pay?order=7-1&amount=6"), boost::json::parse(R"({"code":1,"paid":true})"));
  for (const std::string& refused :
       {std::string("/sdk/pay?order=7-2&amount=6"), std::string("/sdk/pay?amount=6"),
        std::string("/sdk/pay?order=7-1"), std::string("/sdk/pay?order=7-1&amount=0"),
        std::string("/sdk/pay?order=7-1&amount=1000001"), std::string("/sdk/pay?order=7-1&amount=6x"),
        std::string("/sdk/pay?order=a%20b&amount=6"),
        "/sdk/pay?order=" + std::string(65, '1') + "&amount=6"}) {
    EXPECT_EQ(get(web, refused).at("code"), 0) << refused;
  }
}

}  // namespace
}  // namespace standin
