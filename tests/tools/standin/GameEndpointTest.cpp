/*
 * Drives a live GameEndpoint through loopback sockets and checks the frames it sends, the requests
 * it records and the lines it logs. A test sets handlers, a gate or delays on the endpoint, writes
 * frames made by request() through a Client and reads the answers back with decode(). Requests and
 * replies are encoded differently, so each direction has its own helper. The endpoint works
 * alongside the test, which must therefore wait for a reply, a request count or a connection count
 * before it looks at shared results.
 */
#include "tools/standin/GameEndpoint.h"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>
#include <boost/system/system_error.hpp>
#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/tools/standin/StandinTestSupport.h"

namespace standin {
namespace {

using standintest::Client;
using standintest::fromHex;
using standintest::toHex;

std::string request(std::uint16_t tag, std::string_view json) { return frame(tag, encodeRequestBody(json)); }

// The tag of a reply frame and its JSON, parsed; a JSON null when it does not decipher.
struct Decoded {
  std::uint16_t tag = 0;
  boost::json::value json;
};

// Problems are recorded as test failures and a placeholder is returned, so a missing or unreadable
// frame does not end the test with an exception. A frame that fails to decipher still gives its
// tag.
Decoded decode(const std::optional<std::string>& whole) {
  if (!whole) {
    ADD_FAILURE() << "no frame came";
    return {};
  }
  // The length in the header counts the body only, without the header itself.
  EXPECT_EQ(frameBodyLength(*whole), whole->size() - kHeaderSize);
  auto text = decipherReplyBody(std::string_view(*whole).substr(kHeaderSize));
  if (!text) {
    ADD_FAILURE() << "the frame does not decipher";
    return {frameTag(*whole), nullptr};
  }
  return {frameTag(*whole), boost::json::parse(*text)};
}

// Comparing parsed values instead of text leaves the order of the keys in an object out of the
// check.
boost::json::value parsedJson(std::string_view text) { return boost::json::parse(text); }

TEST(GameEndpointTest, AnswersTheGoldenRequestWithTheGoldenReply) {
  GameEndpoint server;
  server.onAction("enter", [](const std::string&, const boost::json::object& data) {
    return Reply{1, std::nullopt, data};  // echoes {"id":12}
  });
  Client client(server.port());
  client.write(fromHex("000100000021789cab564a53b2524acd2b492d52d2514a51b2aa56ca04928646b5b5006e7607f3"));
  // Six header bytes, two of tag and four of length, and then the body: the expected length field
  // 00000030 is 48. Here the raw bytes are compared, so a change in encoding that the helpers
  // would follow on both sides still shows.
  auto reply = client.read(6 + 48);
  ASSERT_TRUE(reply);
  EXPECT_EQ(toHex(*reply),
            "0001000000300d6c34323e155f3bae443c4857c4fccdc2659ef87a9719fb6dc6211a2ad4c1202ab4ecfa716cfa6fa069"
            "d412621f5eae");
}

TEST(GameEndpointTest, RepliesFollowTheScriptOnTheRequestTag) {
  GameEndpoint server;
  server.keepRequests();
  server.onAction("login1", [](const std::string&, const boost::json::object&) {
    return Reply{0, boost::json::value(1203), boost::json::object{}};
  });
  // A handler that returns no reply leaves the request unanswered, which is different from
  // refusing it with status 0.
  server.onAction("silent", [](const std::string&, const boost::json::object&) { return std::nullopt; });
  Client client(server.port());

  client.write(request(7, R"({"f":"ping"})"));
  Decoded first = decode(client.readFrame());
  EXPECT_EQ(first.tag, 7);
  // No handler was set for "ping": the default answer is status 1 with empty data, and "m" is left
  // out when there is no message.
  EXPECT_EQ(first.json, parsedJson(R"({"s":1,"f":"ping","d":{}})"));

  // The highest tag 16 bits can hold, to show that it is carried back unsigned and unchanged.
  client.write(request(65535, R"({"f":"login1","d":{"user":"a"}})"));
  Decoded second = decode(client.readFrame());
  EXPECT_EQ(second.tag, 65535);
  EXPECT_EQ(second.json, parsedJson(R"({"s":0,"m":1203,"f":"login1","d":{}})"));

  // No reply to "silent": the next frame is the reply to the request after it.
  client.write(request(8, R"({"f":"silent"})"));
  client.write(request(9, R"({"f":"ping"})"));
  EXPECT_EQ(decode(client.readFrame()).tag, 9);

  // The silent request counts as well, which makes four although only three replies came.
  ASSERT_TRUE(server.waitForRequests(4));
  auto received = server.received();
  ASSERT_EQ(received.size(), 4u);
  EXPECT_EQ(received[1].tag, 65535);
  EXPECT_EQ(received[1].action, "login1");
  EXPECT_EQ(received[1].data, parsedJson(R"({"user":"a"})").as_object());
  EXPECT_EQ(received[2].action, "silent");
}

TEST(GameEndpointTest, ReadsRequestsInAnyChunking) {
  GameEndpoint server;
  server.keepRequests();
  Client client(server.port());
  std::string one = request(1, R"({"f":"a"})");
  // One byte per write splits the header as well as the body, so the endpoint has to gather a
  // frame across many reads. The next write does the opposite and puts two frames into one.
  for (char byte : one) {
    client.write(std::string(1, byte));
  }
  client.write(request(2, R"({"f":"b"})") + request(3, R"({"f":"c"})"));
  for (std::uint16_t tag : {1, 2, 3}) {
    EXPECT_EQ(decode(client.readFrame()).tag, tag);
  }
  auto received = server.received();
  ASSERT_EQ(received.size(), 3u);
  EXPECT_EQ(received[0].action, "a");
  EXPECT_EQ(received[2].action, "c");
}

TEST(GameEndpointTest, SplitAndCoalescedWritesKeepFramesWhole) {
  GameEndpoint server;
  Client client(server.port());
  // A connect can succeed on the client's side before the endpoint has taken the link up, so the
  // test waits before it changes how writes are made.
  ASSERT_TRUE(server.waitForConnections(1));

  server.splitWrites(true);
  client.write(request(1, R"({"f":"a"})"));
  EXPECT_EQ(decode(client.readFrame()).json, parsedJson(R"({"s":1,"f":"a","d":{}})"));
  server.splitWrites(false);

  // The reply and the push go out in one write, in the order they were made.
  server.coalesceNext(2);
  client.write(request(2, R"({"f":"b"})"));
  // The count runs from the start of the endpoint, so 2 means this request has arrived. Without
  // the wait the push could be made before the reply, and the order checked below would be left to
  // chance.
  ASSERT_TRUE(server.waitForRequests(2));
  server.push("news", {{"n", 1}});
  Decoded reply = decode(client.readFrame());
  Decoded push = decode(client.readFrame());
  EXPECT_EQ(reply.tag, 2);
  EXPECT_EQ(push.tag, kPushTag);
  EXPECT_EQ(push.json, parsedJson(R"({"s":1,"f":"news","d":{"n":1}})"));
}

TEST(GameEndpointTest, PushesAndKeepAlivesReachEveryClient) {
  GameEndpoint server;
  Client first(server.port());
  Client second(server.port());
  // A push goes to the links that exist when it is made; without this wait the second client could
  // miss it.
  ASSERT_TRUE(server.waitForConnections(2));

  server.sendKeepAlive();
  server.push("chat", {{"text", "hi"}});
  for (Client* client : {&first, &second}) {
    // A keep-alive is four bare bytes with no tag or body, so it is read by length and not as a
    // frame. The explicit length is needed because the text begins with NUL bytes.
    EXPECT_EQ(client->read(4), std::string("\x00\x00\x00\x04", 4));
    Decoded push = decode(client->readFrame());
    EXPECT_EQ(push.tag, 65468);
    EXPECT_EQ(push.json, parsedJson(R"({"s":1,"f":"chat","d":{"text":"hi"}})"));
  }
}

TEST(GameEndpointTest, DropAllClosesEveryLinkAndKeepsListening) {
  GameEndpoint server;
  Client first(server.port());
  Client second(server.port());
  ASSERT_TRUE(server.waitForConnections(2));
  server.dropAll();
  EXPECT_TRUE(first.closedByServer());
  EXPECT_TRUE(second.closedByServer());
  // The count has to fall back to zero, which shows that the endpoint has let go of the links as
  // well as closed them.
  EXPECT_TRUE(server.waitForConnections(0));

  Client third(server.port());
  third.write(request(4, R"({"f":"again"})"));
  EXPECT_EQ(decode(third.readFrame()).tag, 4);
}

TEST(GameEndpointTest, DelayedReplyComesAfterALaterOne) {
  GameEndpoint server;
  server.delayAction("slow", std::chrono::milliseconds(300));
  Client client(server.port());
  // Both requests go in one write, so the second is already there while the first waits out its
  // 300 ms. A delay that blocked the link would bring tag 1 first.
  client.write(request(1, R"({"f":"slow"})") + request(2, R"({"f":"fast"})"));
  EXPECT_EQ(decode(client.readFrame()).tag, 2);
  EXPECT_EQ(decode(client.readFrame()).tag, 1);
}

TEST(GameEndpointTest, BadRequestsAreRefused) {
  GameEndpoint server;
  server.keepRequests();
  Client client(server.port());
  // A body that does not decode is skipped; the link stays up.
  client.write(frame(1, "not zlib") + request(2, R"({"f":"ok"})"));
  EXPECT_EQ(decode(client.readFrame()).tag, 2);
  EXPECT_EQ(server.received().size(), 1u);

  // A header announcing an overlong body ends the link.
  client.write(fromHex("0003ffffffff"));
  EXPECT_TRUE(client.closedByServer());
}

TEST(GameEndpointTest, ListensOnAGivenPort) {
  // A port the system just handed out and let go; another process may take it
  // in between, so a few are tried.
  std::unique_ptr<GameEndpoint> server;
  std::uint16_t port = 0;
  for (int attempt = 0; attempt < 5 && !server; ++attempt) {
    // The temporary endpoint is destroyed at the end of this statement, which frees the port it
    // was given.
    port = GameEndpoint().port();
    // A port taken by someone else makes the constructor throw; the pointer then stays empty and
    // the loop tries another port.
    try {
      server = std::make_unique<GameEndpoint>(port);
    } catch (const boost::system::system_error&) {
    }
  }
  ASSERT_TRUE(server) << "no free port could be taken";
  EXPECT_EQ(server->port(), port);
  Client client(port);
  client.write(request(1, R"({"f":"a"})"));
  EXPECT_EQ(decode(client.readFrame()).tag, 1);
}

TEST(GameEndpointTest, ClosedConnectionsLeaveTheList) {
  GameEndpoint server;
  boost::asio::io_context io;
  for (int round = 0; round < 20; ++round) {
    std::vector<boost::asio::ip::tcp::socket> sockets;
    for (int i = 0; i < 100; ++i) {
      sockets.emplace_back(io).connect({boost::asio::ip::address_v4::loopback(), server.port()});
    }
    // Waiting for exactly this round's hundred works only because each round ends by waiting for
    // zero.
    ASSERT_TRUE(server.waitForConnections(100));
    sockets.clear();
    ASSERT_TRUE(server.waitForConnections(0));
  }
  // The open count alone could be right while closed entries stayed listed. After 20 rounds of 100
  // links, none of the 2000 may remain in the list.
  EXPECT_EQ(server.listedConnections(), 0u);
}

TEST(GameEndpointTest, KeepsTheLatestRequestsOnlyWhenAsked) {
  GameEndpoint server;
  Client client(server.port());
  // Waits for the reply before returning, so the requests are handled one by one and in a known
  // order.
  auto send = [&](std::uint16_t tag, std::string_view action) {
    client.write(request(tag, "{\"f\":\"" + std::string(action) + "\"}"));
    EXPECT_EQ(decode(client.readFrame()).tag, tag);
  };
  send(1, "a");
  // Requests are counted even when none are kept, which is why the later wait is for 4 and not 3.
  EXPECT_TRUE(server.waitForRequests(1));
  EXPECT_TRUE(server.received().empty());

  server.keepRequests(2);
  for (std::uint16_t tag : {2, 3, 4}) send(tag, "b" + std::to_string(tag));
  EXPECT_TRUE(server.waitForRequests(4));
  auto kept = server.received();
  // With room for two, the arrival of b4 pushes out b2, and the rest stay oldest first.
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[0].action, "b3");
  EXPECT_EQ(kept[1].action, "b4");

  // Setting the limit to zero also clears what was already kept.
  server.keepRequests(0);
  EXPECT_TRUE(server.received().empty());
  send(5, "c");
  EXPECT_TRUE(server.received().empty());
}

// A request whose "d" is no object is refused on its tag (never left
// unanswered) before the gate and the handler see it.
TEST(GameEndpointTest, DataThatIsNoObjectIsRefusedOnItsTag) {
  // Declared before the endpoint so that the stream and the log outlive it, as locals are
  // destroyed in reverse order.
  std::ostringstream lines;
  ActivityLog log(lines);
  GameEndpoint server;
  server.setLog(&log);
  int seen = 0;
  server.onAction("enter", [&seen](auto&, auto&) {
    ++seen;
    return std::optional<Reply>(Reply{});
  });
  // An empty optional from the gate lets the request go on to its handler. Both add to `seen`, so
  // one accepted request makes two.
  server.setGate([&seen](const Request&) {
    ++seen;
    return std::optional<Reply>();
  });
  Client client(server.port());
  client.write(request(21, R"({"f":"enter","d":[1,2]})"));
  Decoded refused = decode(client.readFrame());
  EXPECT_EQ(refused.tag, 21);
  EXPECT_EQ(refused.json, parsedJson(R"({"s":0,"m":2,"f":"enter","d":{}})"));
  client.write(request(22, R"({"f":"enter","d":{"id":1}})"));
  EXPECT_EQ(decode(client.readFrame()).json.at("s"), 1);
  EXPECT_EQ(seen, 2) << "the gate and the handler saw the second request only";
  EXPECT_NE(lines.str().find("request tag 21 \"enter\": data not an object, refused, s 0"), std::string::npos)
      << lines.str();
}

// A request whose text is no UTF-8 is refused on its tag like any malformed
// body, never left unanswered, and the handler never sees it.
TEST(GameEndpointTest, TextThatIsNoUtf8IsRefusedOnItsTag) {
  std::ostringstream lines;
  ActivityLog log(lines);
  GameEndpoint server;
  server.setLog(&log);
  int seen = 0;
  server.onAction("chatSend", [&seen](auto&, auto&) {
    ++seen;
    return std::optional<Reply>(Reply{});
  });
  Client client(server.port());
  // Bytes that occur nowhere in UTF-8, an overlong form, and an escaped half of a surrogate pair.
  // The last is plain ASCII on the wire and turns bad only when the escape is resolved, so
  // checking the raw bytes would not be enough.
  const std::string bodies[] = {
      "{\"f\":\"chatSend\",\"d\":{\"t\":1,\"m\":\"\xFF\xFE\"}}",
      "{\"f\":\"chatSend\",\"d\":{\"t\":1,\"m\":\"\xC0\xAF\"}}",
      R"({"f":"chatSend","d":{"t":1,"m":"\ud800"}})",
  };
  std::uint16_t tag = 30;
  for (const std::string& body : bodies) {
    SCOPED_TRACE(tag);
    client.write(request(tag, body));
    Decoded refused = decode(client.readFrame());
    EXPECT_EQ(refused.tag, tag);
    EXPECT_EQ(refused.json, parsedJson(R"({"s":0,"m":2,"f":"chatSend","d":{}})"));
    ++tag;
  }
  // Valid text outside ASCII must still pass, so the check cannot simply refuse high bytes.
  client.write(request(tag, R"({"f":"chatSend","d":{"t":1,"m":"好"}})"));
  EXPECT_EQ(decode(client.readFrame()).json.at("s"), 1);
  EXPECT_EQ(seen, 1) << "the handler saw the well-formed request only";
  EXPECT_NE(lines.str().find("request tag 30 \"chatSend\": text not UTF-8, refused, s 0"), std::string::npos)
      << lines.str();
}

TEST(GameEndpointTest, LogsConnectionsAndRequestsWithoutKeysOrBodies) {
  std::ostringstream lines;
  ActivityLog log(lines);
  GameEndpoint server;
  server.setLog(&log);
  server.onAction("quiet", [](auto&, auto&) { return std::optional<Reply>(); });
  server.setGate([](const Request& r) {
    // The gate answers "shut" itself with status 0, which the log words as refused; other actions
    // pass.
    return r.action == "shut" ? std::optional<Reply>(Reply{0}) : std::nullopt;
  });
  {
    Client client(server.port());
    client.write(request(7, R"({"f":"login1","d":{"user":10001,"key":"k3y-in-the-clear","session":"s3ssion"}})"));
    EXPECT_EQ(decode(client.readFrame()).tag, 7);
    client.write(request(8, R"({"f":"shut"})"));
    EXPECT_EQ(decode(client.readFrame()).tag, 8);
    // Neither tag 9 nor tag 10 gets a reply, so the next frame read is for tag 11, and by then the
    // two before it have been dealt with.
    client.write(request(9, R"({"f":"quiet"})") + frame(10, "body-not-zlib") + request(11, R"({"f":"a\nb"})"));
    EXPECT_EQ(decode(client.readFrame()).tag, 11);
  }
  // The client closes at the end of the block above; waiting here lets the endpoint notice it
  // before the log is read.
  ASSERT_TRUE(server.waitForConnections(0));
  const std::string port = "127.0.0.1:" + std::to_string(server.port());
  // The lines must come in exactly this order. The line break inside the last action name is
  // logged as "?", so one request stays on one line.
  const std::string expected[] = {
      port + " connection 1 opened",
      port + " connection 1 request tag 7 \"login1\": s 1",
      port + " connection 1 request tag 8 \"shut\": refused, s 0",
      port + " connection 1 request tag 9 \"quiet\": no reply",
      port + " connection 1 request tag 10: not a zlib JSON request, ignored",
      port + " connection 1 request tag 11 \"a?b\": s 1",
      port + " connection 1 closed",
  };
  std::istringstream in(lines.str());
  std::string line;
  for (const std::string& tail : expected) {
    ASSERT_TRUE(std::getline(in, line)) << "missing: " << tail;
    // "2026-12-13T17:40:01.123Z " and the rest: a digit wherever the shape
    // has a 0, the shape's own character elsewhere.
    constexpr std::string_view kStampShape = "0000-00-00T00:00:00.000Z ";
    // Stops the test on a short line, so that the index below stays within it and substr(25)
    // cannot throw.
    ASSERT_GE(line.size(), kStampShape.size()) << line;
    for (std::size_t i = 0; i < kStampShape.size(); ++i) {
      // The cast is needed because isdigit is undefined for negative values, which a plain char
      // may hold.
      const bool fits = kStampShape[i] == '0' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                                              : line[i] == kStampShape[i];
      EXPECT_TRUE(fits) << line;
    }
    // The stamp is 24 characters and a space, so the message starts at 25.
    EXPECT_EQ(line.substr(25), tail);
  }
  EXPECT_FALSE(std::getline(in, line)) << "more: " << line;
  for (const char* secret : {"k3y-in-the-clear", "s3ssion", "10001", "body-not-zlib"}) {
    EXPECT_EQ(lines.str().find(secret), std::string::npos) << secret;
  }
}

}  // namespace
}  // namespace standin
