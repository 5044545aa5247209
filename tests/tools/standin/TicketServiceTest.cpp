/*
 * Tests the ticket service from both sides: a player's requests go as real HTTP posts to a
 * WebEndpoint on loopback, while the staff's part and the checks of stored state call the
 * TicketService directly. Each request passes through formBody and post, which hands back the
 * parsed JSON whose "Ret" tells acceptance (1) from refusal (0). The first test takes one ticket
 * through its statuses in order, each step relying on the one before. The second sends unusable
 * requests and checks that the stored ticket stays as it was.
 */
#include "tools/standin/TicketService.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/json/parse.hpp>

#include "tools/standin/WebEndpoint.h"

namespace standin {
namespace {

// Percent-encodes each byte that is not alphanumeric, so UTF-8 text and separators inside a value
// survive: "安" becomes "%E5%AE%89". The bytes are read as unsigned char because a negative char
// would break both isalnum and the index into kHex.
std::string formBody(const WebFields& fields) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string body;
  for (const auto& [name, value] : fields) {
    if (!body.empty()) body += '&';
    for (const std::string* part : {&name, &value}) {
      for (unsigned char c : *part) {
        if (std::isalnum(c)) {
          body += static_cast<char>(c);
        } else {
          body += '%';
          body += kHex[c >> 4];
          body += kHex[c & 15];
        }
      }
      // Compares addresses, not text, so a value equal to its name still gets no second "=".
      if (part == &name) body += '=';
    }
  }
  return body;
}

// One form post (or another method) on a connection of its own; the JSON
// answer.
boost::json::value post(const WebEndpoint& endpoint, const std::string& path, const WebFields& fields,
                        boost::beast::http::verb verb = boost::beast::http::verb::post) {
  namespace http = boost::beast::http;
  boost::asio::io_context io;
  boost::asio::ip::tcp::socket socket(io);
  socket.connect({boost::asio::ip::address_v4::loopback(), endpoint.port()});
  http::request<http::string_body> request(verb, std::string(kTicketPrefix) + path, 11);
  request.set(http::field::host, "127.0.0.1");
  request.set(http::field::content_type, "application/x-www-form-urlencoded");
  request.body() = formBody(fields);
  // Sets Content-Length from the body, so it has to come after the body is filled.
  request.prepare_payload();
  http::write(socket, request);
  boost::beast::flat_buffer buffer;
  http::response<http::string_body> response;
  http::read(socket, buffer, response);
  // Refusals are expected with HTTP status 200 too; only "Ret" in the answer tells them apart.
  EXPECT_EQ(response.result_int(), 200u) << path;
  return boost::json::parse(response.body());
}

const WebFields kAnn = {{"serverId", "1"}, {"playerId", "7"}, {"playerName", "安"}};
const WebFields kBob = {{"serverId", "1"}, {"playerId", "8"}};

// Takes its fields by value, so the shared kAnn and kBob stay unchanged.
WebFields with(WebFields fields, std::initializer_list<std::pair<std::string, std::string>> more) {
  fields.insert(fields.end(), more.begin(), more.end());
  return fields;
}

// A ticket's life: asked, listed for its player only, answered by the staff
// (unread, 2), read (1), replied to (waiting again, 0), with every post kept.
TEST(TicketServiceTest, TicketsAreAskedAnsweredReadAndRepliedTo) {
  WebEndpoint web;
  TicketService service(web);

  EXPECT_EQ(post(web, "/question/", with(kAnn, {{"report", "充值没到账"}, {"type", "3"}})).at("Ret"), 1);
  EXPECT_EQ(post(web, "/question/", with(kBob, {{"report", "卡住了"}, {"type", "1"}})).at("Ret"), 1);
  const auto list = post(web, "/reports/", kAnn);
  EXPECT_EQ(list.at("Ret"), 1);
  ASSERT_EQ(list.at("Data").as_array().size(), 1u);
  const auto& ticket = list.at("Data").at(0);
  EXPECT_EQ(ticket.at("Status"), 0);
  EXPECT_EQ(ticket.at("Type"), 3);
  EXPECT_EQ(ticket.at("Contents"), boost::json::parse(R"([{"T":1,"M":"充值没到账"}])"));
  const std::int64_t id = ticket.at("Id").as_int64();

  ASSERT_TRUE(service.answer(id, "已补发，请查收。"));
  EXPECT_FALSE(service.answer(999, "无此单"));
  // The whole answer is compared, so Bob's ticket showing up in Ann's list would fail here too.
  EXPECT_EQ(post(web, "/status/", kAnn), boost::json::parse(R"({"Ret":1,"Data":[{"Id":)" + std::to_string(id) +
                                                            R"(,"Status":2}]})"));
  EXPECT_EQ(post(web, "/read/", {{"id", std::to_string(id)}}).at("Ret"), 1);
  EXPECT_EQ(service.ticket(id)->status, 1);
  EXPECT_EQ(post(web, "/response/", {{"id", std::to_string(id)}, {"m", "收到了，谢谢"}}).at("Ret"), 1);
  const auto after = *service.ticket(id);
  EXPECT_EQ(after.status, 0);
  ASSERT_EQ(after.contents.size(), 3u);
  EXPECT_EQ(after.contents[1].from, 2);
  EXPECT_EQ(after.contents[2].text, "收到了，谢谢");

  const auto reads = service.postsTo("/read/");
  ASSERT_EQ(reads.size(), 1u);
  EXPECT_EQ(reads[0].fields, (WebFields{{"id", std::to_string(id)}}));
  // Two questions, then one post each to reports, status, read and response; the staff's answer()
  // is a direct call and adds none.
  EXPECT_EQ(service.posts().size(), 6u);
}

TEST(TicketServiceTest, UnusableRequestsAreRefusedWithRetZero) {
  WebEndpoint web;
  TicketService service(web);
  // A real ticket, so that the empty reply below is refused for its text and not for an unknown
  // id.
  const std::int64_t id = service.add("1", "7", 1, "问题");
  const std::pair<std::string, WebFields> cases[] = {
      {"/status/", {}},
      {"/reports/", {{"serverId", "1"}}},
      {"/question/", with(kAnn, {{"report", ""}, {"type", "1"}})},
      {"/question/", with(kAnn, {{"report", "x"}, {"type", "6"}})},
      {"/question/", with(kAnn, {{"report", "x"}, {"type", "1x"}})},
      {"/response/", {{"id", "999"}, {"m", "x"}}},
      {"/response/", {{"id", std::to_string(id)}, {"m", ""}}},
      {"/read/", {{"id", "abc"}}},
  };
  for (const auto& [path, fields] : cases) EXPECT_EQ(post(web, path, fields).at("Ret"), 0) << path;
  // The same fields are accepted as a post in the test above, so the method alone causes this
  // refusal.
  EXPECT_EQ(post(web, "/status/", kAnn, boost::beast::http::verb::get).at("Ret"), 0);
  EXPECT_EQ(service.tickets().size(), 1u);
  EXPECT_EQ(service.ticket(id)->contents.size(), 1u);
}

}  // namespace
}  // namespace standin
