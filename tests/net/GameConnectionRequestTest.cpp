#include "net/GameConnectionRequest.h"

#include <algorithm>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "net/GameConnection.h"
#include "net/gameLinkSettings.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/net/GameLinkTestSupport.h"
#include "tests/support/ScopedVirtualClock.h"

namespace gamelinktest {
namespace {

std::uint16_t wireTagOf(const Bytes& frame) { return static_cast<std::uint16_t>(frame[0] << 8 | frame[1]); }

// Golden frames: zlib (default level) of the JSON text computed once with
// Python's zlib, behind the 6-byte header.
TEST_F(GameLinkTest, RequestsReachTheServerAsGoldenFrames) {
  // {"f":"enter","d":{"id":12}} as the first request: tag 1, 33 bytes of body.
  GameConnection::request("enter", "id::12", recorder.get(), VX_SEL(Recorder::didReply));
  // {"f":"new","d":{"name":"x|rid::6","rid":3}}: a text value goes whole.
  GameConnection::request("new", Dict{{"name", "x|rid::6"}, {"rid", 3}}, recorder.get(),
                          VX_SEL(Recorder::didReply));
  ASSERT_EQ(socket.writes.size(), 2u);
  EXPECT_EQ(socket.writes[0].first,
            hexBytes("000100000021"
                     "789cab564a53b2524acd2b492d52d2514a51b2aa56ca04928646b5b5006e7607f3"));
  EXPECT_EQ(socket.writes[0].second, 1);
  EXPECT_EQ(
      socket.writes[1].first,
      hexBytes(
          "00020000002f"
          "789cab564a53b252ca4b2d57d2514a51b2aa56ca4bcc4d058a54d41465a65859990185810c252be3da5a0013d50ccd"));
  EXPECT_EQ(socket.writes[1].second, 2);
  EXPECT_EQ(socket.reads, (std::vector<std::size_t>{64 * 1024, 64 * 1024}));  // one read queued per request
}

TEST_F(GameLinkTest, ParametersAreLeftOutWhenThereAreNone) {
  GameConnection::request("players", "", nullptr, {});
  GameConnection::request("leave", Dict{}, nullptr, {});
  GameConnection::request("init", "a:b:c:d", nullptr, {}, Dict{{"x", 1}});
  ASSERT_EQ(socket.writes.size(), 3u);
  Bytes body(socket.writes[0].first.begin() + 6, socket.writes[0].first.end());
  EXPECT_EQ(inflateText(body), R"({"f":"players"})");
  body.assign(socket.writes[1].first.begin() + 6, socket.writes[1].first.end());
  EXPECT_EQ(inflateText(body), R"({"f":"leave"})");
  body.assign(socket.writes[2].first.begin() + 6, socket.writes[2].first.end());
  EXPECT_EQ(inflateText(body), R"({"f":"init"})");
}

TEST_F(GameLinkTest, ZlibAndGzipRepliesReachTheTargetWithTheArgument) {
  for (bool gzip : {false, true}) {
    recorder->replies.clear();
    GameConnection::request("enter", "id::12", recorder.get(), VX_SEL(Recorder::didReply),
                            Dict{{"from", "bag"}});
    auto tag = static_cast<std::uint16_t>(GameConnectionRequest::liveRequests().back()->tag());
    feed(replyFrame(tag, R"({"s":1,"f":"enter","d":{"hp":[1,2]}})", gzip));
    ASSERT_EQ(recorder->replies.size(), 1u) << "gzip " << gzip;
    EXPECT_EQ(recorder->replies[0].first, json(R"({"s":1,"f":"enter","d":{"hp":[1,2]}})"));
    EXPECT_EQ(recorder->replies[0].second, json(R"({"from":"bag"})"));
    EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());
  }
  EXPECT_EQ(recorder->retainCount(), 1u);  // the requests let go of their target
}

TEST_F(GameLinkTest, BodiesThatDoNotDecodeGiveTheFailureReply) {
  const Bytes bodies[] = {
      Bytes(17, 0x41),                          // not a whole number of blocks
      encipher(Bytes(32, 0x41)),                // no zlib or gzip stream
      encipher(compress(R"([1,2])", false)),    // not an object
      encipher(compress(R"({"s":1,)", false)),  // not JSON
      encipher(compress(R"({"s":1})", false), "another key 1234"),
      Bytes(),  // empty
  };
  for (const auto& body : bodies) {
    recorder->replies.clear();
    GameConnection::request("enter", "id::1", recorder.get(), VX_SEL(Recorder::didReply));
    feed(frame(static_cast<std::uint16_t>(GameConnectionRequest::liveRequests().back()->tag()), body));
    ASSERT_EQ(recorder->replies.size(), 1u);
    EXPECT_EQ(recorder->replies[0].first, kFailure);
    EXPECT_TRUE(recorder->replies[0].second.is_null());
  }
}

TEST_F(GameLinkTest, ReplyHandedOnInPiecesIsDeliveredOnceWhole) {
  GameConnection::request("enter", "", recorder.get(), VX_SEL(Recorder::didReply));
  const Bytes whole = replyFrame(1, R"({"s":1,"f":"enter","d":{"name":"长剑"}})");
  ASSERT_GT(whole.size(), 20u);
  GameConnectionRequest::didReceiveData(platform::ByteView(whole).first(10));
  GameConnectionRequest::didReceiveData(platform::ByteView(whole).subspan(10, 6));
  EXPECT_TRUE(recorder->replies.empty());
  // The rest goes to the request being gathered, whatever its first bytes say.
  GameConnectionRequest::didReceiveData(platform::ByteView(whole).subspan(16));
  ASSERT_EQ(recorder->replies.size(), 1u);
  EXPECT_EQ(recorder->replies[0].first, json(R"({"s":1,"f":"enter","d":{"name":"长剑"}})"));
  EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());
}

TEST_F(GameLinkTest, ReplyKeyIsTheUserSetting) {
  auto& defaults = platform::UserDefaults::standard();
  EXPECT_EQ(defaults.stringForKey("GameReplyKey"), kReplyKey);  // registered from the bundle
  defaults.setString("GameReplyKey", "0123456789abcdef");
  GameConnection::request("enter", "", recorder.get(), VX_SEL(Recorder::didReply));
  GameConnection::request("enter", "", recorder.get(), VX_SEL(Recorder::didReply));
  feed(replyFrame(1, R"({"s":1})", false, "0123456789abcdef"));
  feed(replyFrame(2, R"({"s":1})"));
  defaults.removeObjectForKey("GameReplyKey");
  ASSERT_EQ(recorder->replies.size(), 2u);
  EXPECT_EQ(recorder->replies[0].first, json(R"({"s":1})"));
  EXPECT_EQ(recorder->replies[1].first, kFailure);
}

// The failure reply of a request that cannot be encoded never runs inside
// the request call, whose caller may not be ready for its callback; it comes
// on the next turn of the run loop, and not at all once stopAll has emptied
// the live list.
TEST_F(GameLinkTest, RequestThatCannotBeEncodedFailsOnTheNextTurnAndEnds) {
  auto& defaults = platform::UserDefaults::standard();
  defaults.setInteger("GameMaxBodyLength", 8);
  const Dict tooLong{{"name", std::string(200, 'x')}, {"id", 9}};
  GameConnection::request("enter", tooLong, recorder.get(), VX_SEL(Recorder::didReply), Dict{{"n", 1}});
  EXPECT_TRUE(recorder->replies.empty());
  EXPECT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
  platform::RunLoop::main().runOnce();
  EXPECT_TRUE(socket.writes.empty());
  EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());
  ASSERT_EQ(recorder->replies.size(), 1u);
  EXPECT_EQ(recorder->replies[0].first, kFailure);
  EXPECT_EQ(recorder->replies[0].second, json(R"({"n":1})"));

  GameConnection::request("enter", tooLong, recorder.get(), VX_SEL(Recorder::didReply));
  GameConnectionRequest::removeAll();
  platform::RunLoop::main().runOnce();
  defaults.removeObjectForKey("GameMaxBodyLength");
  EXPECT_EQ(recorder->replies.size(), 1u);
  EXPECT_EQ(recorder->retainCount(), 1u);
}

// A reply may inflate to at most GameMaxReplyLength bytes (16 MiB unless
// set): a longer one is the failure reply, even from a frame under the body cap.
TEST_F(GameLinkTest, ReplyTextLongerThanTheReplyCapIsTheFailureReply) {
  auto textOf = [](std::size_t length) {
    std::string text = R"({"s":1,"p":")";
    text.append(length - text.size() - 2, 'x');
    return text + R"("})";
  };
  auto& defaults = platform::UserDefaults::standard();
  struct Case {
    std::int64_t setting;  // 0: the bundle's default
    std::size_t length;
    bool delivered;
  };
  EXPECT_EQ(gameMaxReplyLength(), std::size_t{16} << 20);  // the bundle's default
  const Case cases[] = {
      {0, (std::size_t{16} << 20) + 1, false},
      {100, 100, true},
      {100, 101, false},
      {0, 101, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "setting " << c.setting << ", " << c.length << " bytes");
    if (c.setting) defaults.setInteger("GameMaxReplyLength", c.setting);
    recorder->replies.clear();
    const std::string text = textOf(c.length);
    GameConnection::request("bag", "", recorder.get(), VX_SEL(Recorder::didReply));
    const Bytes reply = replyFrame(static_cast<std::uint16_t>(GameConnectionRequest::liveRequests().back()->tag()), text);
    EXPECT_LT(reply.size(), std::size_t{64} << 10);
    feed(reply);
    defaults.removeObjectForKey("GameMaxReplyLength");
    ASSERT_EQ(recorder->replies.size(), 1u);
    EXPECT_EQ(recorder->replies[0].first, c.delivered ? json(text) : kFailure);
  }
}

TEST_F(GameLinkTest, ReplyToAFreedTargetIsPostedWithItsArgument) {
  GameConnection::addPost(kConnPost_writeDataSecurity, recorder.get(), VX_SEL(Recorder::onNote));
  auto panel = make<Recorder>();
  GameConnection::request("bag", "", panel.get(), VX_SEL(Recorder::didReply), Dict{{"page", 2}});
  GameConnection::request("mail", "", panel.get(), VX_SEL(Recorder::didReply));
  EXPECT_EQ(panel->retainCount(), 3u);
  GameConnection::freeRequest(panel.get());
  EXPECT_EQ(panel->retainCount(), 1u);
  feed(concat({replyFrame(2, R"({"s":1,"f":"mail"})"), replyFrame(1, R"({"s":1,"f":"bag"})")}));
  EXPECT_TRUE(panel->replies.empty());
  ASSERT_EQ(recorder->notes.size(), 2u);
  EXPECT_EQ(recorder->notes[0].value, json(R"({"json":{"s":1,"f":"mail"},"arg":{}})"));
  EXPECT_EQ(recorder->notes[1].value, json(R"({"json":{"s":1,"f":"bag"},"arg":{"page":2}})"));
  EXPECT_TRUE(GameConnectionRequest::liveRequests().empty());
}

// A request whose reply never comes gets the failure reply once the reply
// time-out has passed on the main loop's clock, and not a moment before; its
// late reply is dropped. A panel that has gone gets it posted like any reply;
// the push listener and requests that the link dropped are never timed out.
TEST_F(GameLinkTest, ARequestWithoutItsReplyGetsTheFailureReplyAtTheTimeOutAndNotBefore) {
  ScopedVirtualClock clock(50.0);
  platform::RunLoop& loop = platform::RunLoop::main();
  auto& defaults = platform::UserDefaults::standard();
  GameConnection::addPost(kConnPost_writeDataSecurity, recorder.get(), VX_SEL(Recorder::onNote));
  link().preparePushListener();
  auto passes = [&](double seconds) {
    clock.advance(seconds);
    loop.runOnce();
  };
  struct Case {
    const char* setting;  // nullptr: the bundle's default
    double seconds;
  };
  for (const Case& c : {Case{nullptr, 20.0}, Case{"3.5", 3.5}, Case{"0", 20.0}, Case{"-4", 20.0}}) {
    SCOPED_TRACE(c.setting ? c.setting : "default");
    if (c.setting) defaults.setObject("GameReplyTimeout", std::stod(c.setting));
    recorder->replies.clear();
    recorder->notes.clear();
    auto panel = make<Recorder>();
    GameConnection::request("enter", "id::7", recorder.get(), VX_SEL(Recorder::didReply), Dict{{"n", 1}});
    const auto enterTag = static_cast<std::uint16_t>(GameConnectionRequest::liveRequests().back()->tag());
    GameConnection::request("bag", "", panel.get(), VX_SEL(Recorder::didReply), Dict{{"page", 2}});
    GameConnection::freeRequest(panel.get());
    passes(1.0);
    GameConnection::request("mail", "", recorder.get(), VX_SEL(Recorder::didReply));
    passes(c.seconds - 1.0 - 1.0 / 64);
    EXPECT_TRUE(recorder->replies.empty()) << "nothing before the time-out";
    EXPECT_EQ(GameConnectionRequest::liveRequests().size(), 4u);

    passes(1.0 / 64);
    ASSERT_EQ(recorder->replies.size(), 1u);
    EXPECT_EQ(recorder->replies[0].first, kFailure);
    EXPECT_EQ(recorder->replies[0].second, json(R"({"n":1})"));
    ASSERT_EQ(recorder->notes.size(), 1u);
    EXPECT_EQ(recorder->notes[0].value, json(R"({"json":{"s":"0","m":"#ERROR 1"},"arg":{"page":2}})"));
    EXPECT_TRUE(panel->replies.empty());
    ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 2u) << "the push listener and \"mail\" stay";
    EXPECT_EQ(GameConnectionRequest::liveRequests()[0]->tag(), GameConnectionRequest::kPushTag);

    // Too late: the reply finds no request.
    feed(replyFrame(enterTag, R"({"s":1,"f":"enter"})"));
    EXPECT_EQ(recorder->replies.size(), 1u);
    // "mail" is answered in time: no failure follows.
    feed(replyFrame(static_cast<std::uint16_t>(GameConnectionRequest::liveRequests()[1]->tag()),
                    R"({"s":1})"));
    ASSERT_EQ(recorder->replies.size(), 2u);
    EXPECT_EQ(recorder->replies[1].first, json(R"({"s":1})"));
    passes(c.seconds);
    EXPECT_EQ(recorder->replies.size(), 2u);
    EXPECT_EQ(recorder->notes.size(), 1u);
    defaults.removeObjectForKey("GameReplyTimeout");
  }

  // A request taken out of the list by removePending or removeAll (a test's
  // or a bench's clean slate) owes nothing: no failure reply comes for it.
  recorder->replies.clear();
  GameConnection::request("bag", "", recorder.get(), VX_SEL(Recorder::didReply));
  GameConnectionRequest::removePending();
  GameConnection::request("mail", "", recorder.get(), VX_SEL(Recorder::didReply));
  GameConnectionRequest::removeAll();
  passes(30.0);
  EXPECT_TRUE(recorder->replies.empty());
  EXPECT_EQ(recorder->retainCount(), 1u);
}

// A connection that closes, or a link that stops, while requests wait
// gives each of them the failure reply on the next turn of the main run loop
// and never again (no time-out, no late reply follows); the reply of a
// target freed meanwhile is posted. The link's own requests end without it (its notices speak for
// them), the push listener outlives a closing, and a request without a call
// just ends.
TEST_F(GameLinkTest, RequestsWaitingWhenTheLinkEndsGetTheFailureReplyOnce) {
  ScopedVirtualClock clock(50.0);
  platform::RunLoop& loop = platform::RunLoop::main();
  GameConnection::addPost(kConnPost_writeDataSecurity, recorder.get(), VX_SEL(Recorder::onNote));
  GameConnection::addPost(kConnPost_enterError, recorder.get(), VX_SEL(Recorder::onNote));
  struct Case {
    const char* what;
    std::function<void()> end;
    bool keepsPushListener;
  };
  const Case cases[] = {
      {"the connection closes",
       [this] {
         // Both closing reports a socket makes.
         link().socketDidDisconnect(&socket, false);
         link().socketDidDisconnect(&socket, true);
       },
       true},
      {"the link stops", [] { GameConnection::stopAll(); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recorder->replies.clear();
    recorder->notes.clear();
    link().setLinkSocket(&socket);
    link().preparePushListener();
    auto panel = make<Recorder>();
    GameConnection::request("bag", "", recorder.get(), VX_SEL(Recorder::didReply), Dict{{"n", 1}});
    GameConnection::request("mail", "", recorder.get(), VX_SEL(Recorder::didReply));
    GameConnection::request("shop", "", panel.get(), VX_SEL(Recorder::didReply), Dict{{"page", 2}});
    GameConnection::request("enter", "id::7", &link(), VX_SEL(GameConnection::didEnterPlayer));
    GameConnection::request("CBEUpdate", "", nullptr, {});
    const auto bagTag = static_cast<std::uint16_t>(GameConnectionRequest::liveRequests()[1]->tag());
    // Half a reply buffered: it goes with the connection.
    const Bytes bagReply = replyFrame(bagTag, R"({"s":1,"f":"bag"})");
    feed(Bytes(bagReply.begin(), bagReply.begin() + 8));

    c.end();
    // The panel goes with the world the link served, before the next turn.
    GameConnection::freeRequest(panel.get());
    EXPECT_TRUE(recorder->replies.empty()) << "never inside the closing or the stop";
    EXPECT_TRUE(recorder->notes.empty());
    ASSERT_EQ(GameConnectionRequest::liveRequests().size(), c.keepsPushListener ? 1u : 0u);
    if (c.keepsPushListener) {
      EXPECT_EQ(GameConnectionRequest::liveRequests()[0]->tag(), GameConnectionRequest::kPushTag);
    }

    loop.runOnce();
    ASSERT_EQ(recorder->replies.size(), 2u);
    EXPECT_EQ(recorder->replies[0].first, kFailure);
    EXPECT_EQ(recorder->replies[0].second, json(R"({"n":1})"));
    EXPECT_EQ(recorder->replies[1].first, kFailure);
    ASSERT_EQ(recorder->notes.size(), 1u) << "the freed panel's reply posted; no \"enter\" error";
    EXPECT_EQ(recorder->notes[0].name, kConnPost_writeDataSecurity);
    EXPECT_EQ(recorder->notes[0].value, json(R"({"json":{"s":"0","m":"#ERROR 1"},"arg":{"page":2}})"));
    EXPECT_TRUE(panel->replies.empty());

    // Once: neither the time-out nor a late reply brings another.
    feed(bagReply);
    clock.advance(gameReplyTimeout() + 1.0);
    loop.runOnce();
    EXPECT_EQ(recorder->replies.size(), 2u);
    EXPECT_EQ(recorder->notes.size(), 1u);
    EXPECT_EQ(recorder->retainCount(), 1u);
    EXPECT_EQ(panel->retainCount(), 1u);
    GameConnectionRequest::removeAll();
  }
}

TEST_F(GameLinkTest, RequestWithoutTargetAndCallEndsWhenWritten) {
  GameConnection::addPost(kConnPost_writeDataSecurity, recorder.get(), VX_SEL(Recorder::onNote));
  GameConnection::request("logout", "", nullptr, {});
  GameConnection::request("bag", "", recorder.get(), VX_SEL(Recorder::didReply));
  ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 2u);
  auto* bag = GameConnectionRequest::liveRequests()[1].get();
  link().socket(&socket, 1);
  link().socket(&socket, 2);
  ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
  EXPECT_EQ(GameConnectionRequest::liveRequests()[0].get(), bag);  // still waits for its reply
  EXPECT_TRUE(bag->requestData().empty());
  EXPECT_EQ(socket.reads.size(), 4u);  // a read per request and per write
  feed(replyFrame(1, R"({"s":1})"));   // finds no request: dropped
  EXPECT_TRUE(recorder->notes.empty());
  EXPECT_TRUE(recorder->replies.empty());
}

TEST_F(GameLinkTest, TagsRunOddAbove2999) {
  std::vector<std::int32_t> tags;
  for (int i = 0; i < 3001; ++i) {
    auto request = GameConnectionRequest::request();
    tags.push_back(request->tag());
    GameConnectionRequest::removeMemory(request.get());
  }
  EXPECT_EQ(tags[0], 1);
  EXPECT_EQ(tags[2998], 2999);
  EXPECT_EQ(tags[2999], 3001);
  EXPECT_EQ(tags[3000], 3003);
  GameConnectionRequest::removeAll();
  EXPECT_EQ(GameConnectionRequest::request()->tag(), 1);  // the counter starts again
}

TEST_F(GameLinkTest, PastTheWireRangeRepliesMatchOnTheLow16BitsAndLiveTagsAreSkipped) {
  auto early = make<Recorder>();
  auto late = make<Recorder>();
  GameConnection::request("a", "", early.get(), VX_SEL(Recorder::didReply));  // tag 1, pending
  GameConnection::request("b", "", early.get(), VX_SEL(Recorder::didReply));  // tag 2, pending
  GameConnection::request("c", "", early.get(), VX_SEL(Recorder::didReply));  // tag 3, pending
  std::int32_t tag = 3;
  while (tag < 65535) {
    auto request = GameConnectionRequest::request();
    tag = request->tag();
    EXPECT_NE(tag & 0xffff, GameConnectionRequest::kPushTag);
    GameConnectionRequest::removeMemory(request.get());
  }
  socket.writes.clear();
  // 65537 and 65539 would go out as 1 and 3, still waiting for replies.
  GameConnection::request("d", "", late.get(), VX_SEL(Recorder::didReply));
  ASSERT_EQ(socket.writes.size(), 1u);
  EXPECT_EQ(socket.writes[0].second, 65541);
  EXPECT_EQ(wireTagOf(socket.writes[0].first), 5);

  feed(concat({replyFrame(5, R"({"f":"d"})"), replyFrame(3, R"({"f":"c"})"), replyFrame(1, R"({"f":"a"})")}));
  ASSERT_EQ(late->replies.size(), 1u);
  EXPECT_EQ(late->replies[0].first, json(R"({"f":"d"})"));
  ASSERT_EQ(early->replies.size(), 2u);
  EXPECT_EQ(early->replies[0].first, json(R"({"f":"c"})"));
  EXPECT_EQ(early->replies[1].first, json(R"({"f":"a"})"));
  ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
  EXPECT_EQ(GameConnectionRequest::liveRequests()[0]->tag(), 2);
}

TEST_F(GameLinkTest, PushListenerSurvivesEveryDelivery) {
  std::vector<Value> pushes;
  link().setPushHandler([&pushes](const Value& push) { pushes.push_back(push); });
  link().preparePushListener();
  link().preparePushListener();  // one listener only
  GameConnection::request("enter", "", recorder.get(), VX_SEL(Recorder::didReply));
  feed(concat({replyFrame(65468, R"({"f":"init"})"), replyFrame(1, R"({"s":1})"),
               replyFrame(65468, R"({"f":"chatMsg"})")}));
  feed(frame(65468, Bytes(5, 1)));  // a broken push is still a push
  ASSERT_EQ(pushes.size(), 3u);
  EXPECT_EQ(pushes[0], json(R"({"f":"init"})"));
  EXPECT_EQ(pushes[1], json(R"({"f":"chatMsg"})"));
  EXPECT_EQ(pushes[2], kFailure);
  EXPECT_EQ(recorder->replies.size(), 1u);
  ASSERT_EQ(GameConnectionRequest::liveRequests().size(), 1u);
  EXPECT_EQ(GameConnectionRequest::liveRequests()[0]->tag(), GameConnectionRequest::kPushTag);

  GameConnectionRequest::removeAll();  // as the link's stop does
  link().preparePushListener();
  feed(replyFrame(65468, R"({"f":"upLevel"})"));
  EXPECT_EQ(pushes.size(), 4u);
}

}  // namespace
}  // namespace gamelinktest
