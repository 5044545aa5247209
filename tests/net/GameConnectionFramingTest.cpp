#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "tests/net/GameLinkTestSupport.h"

namespace gamelinktest {
namespace {

class GameLinkFramingTest : public GameLinkTest {
 protected:
  // Requests with tags 1 and 2 waiting for their replies.
  void SetUp() override {
    GameLinkTest::SetUp();
    GameConnection::request("one", "", recorder.get(), VX_SEL(Recorder::didReply), Dict{{"n", 1}});
    GameConnection::request("two", "", recorder.get(), VX_SEL(Recorder::didReply), Dict{{"n", 2}});
    socket.reads.clear();
  }
  // The argument of each delivered reply, in order: which request it reached.
  std::vector<int> delivered() const {
    std::vector<int> order;
    for (const auto& reply : recorder->replies)
      order.push_back(platform::intValue(platform::get(reply.second, "n")));
    return order;
  }
};

const Bytes kKeepAlive{0, 0, 0, 4};

// A target that records into a Recorder, then runs `then` once: a receiver
// that acts on the link from inside its callback.
class Interposer : public platform::Object {
 public:
  explicit Interposer(Recorder* recorder) : recorder_(recorder) {}
  std::function<void()> then;
  void didReply(const Value& reply, const Value& args) {
    recorder_->didReply(reply, args);
    if (auto run = std::exchange(then, nullptr)) run();
  }

 private:
  Recorder* recorder_;
};

TEST_F(GameLinkFramingTest, TwoFramesInOneChunkAreHandedOnInOrder) {
  feed(concat({replyFrame(2, R"({"f":"two"})"), replyFrame(1, R"({"f":"one"})")}));
  ASSERT_EQ(delivered(), (std::vector<int>{2, 1}));
  EXPECT_EQ(recorder->replies[0].first, json(R"({"f":"two"})"));
  EXPECT_EQ(socket.reads, (std::vector<std::size_t>{64 * 1024}));  // the next read is queued first
}

TEST_F(GameLinkFramingTest, FrameArrivingAByteAtATimeIsHandedOnWithItsLastByte) {
  Bytes whole = concat({replyFrame(1, R"({"f":"one","d":{"text":"a longer reply body"}})"), kKeepAlive});
  for (std::size_t i = 0; i + 1 < whole.size() - 4; ++i) {
    feed(Bytes{whole[i]});
    ASSERT_TRUE(recorder->replies.empty()) << "after byte " << i;
  }
  feed(Bytes{whole[whole.size() - 5]});
  ASSERT_EQ(delivered(), (std::vector<int>{1}));
  for (std::size_t i = whole.size() - 4; i < whole.size(); ++i) feed(Bytes{whole[i]});  // a keep-alive, split
  feed(replyFrame(2, R"({"f":"two"})"));
  ASSERT_EQ(delivered(), (std::vector<int>{1, 2}));
  EXPECT_EQ(recorder->replies[1].first, json(R"({"f":"two"})"));
  EXPECT_EQ(socket.reads.size(), whole.size() + 1);  // one read per chunk
}

TEST_F(GameLinkFramingTest, KeepAliveIsDroppedAtAFrameBoundaryOnly) {
  // At boundaries: alone, before a frame in one chunk, and twice in a row.
  feed(kKeepAlive);
  feed(concat({kKeepAlive, kKeepAlive, replyFrame(1, R"({"f":"one"})")}));
  ASSERT_EQ(delivered(), (std::vector<int>{1}));
  EXPECT_EQ(link().loadReceiveLength(), 0u);

  // Inside a frame the same bytes are data: here the length field of an
  // (undecodable) 4-byte body, then the first bytes of a 16-byte body. Both
  // frames are cut whole, so the frame after them is read correctly.
  GameConnection::request("three", "", recorder.get(), VX_SEL(Recorder::didReply), Dict{{"n", 3}});
  Bytes shortBody = frame(2, Bytes{9, 9, 9, 9});
  feed(Bytes(shortBody.begin(), shortBody.begin() + 2));
  feed(Bytes(shortBody.begin() + 2, shortBody.begin() + 6));  // 00 00 00 04
  feed(Bytes(shortBody.begin() + 6, shortBody.end()));
  Bytes body16 = concat({kKeepAlive, Bytes(12, 7)});
  Bytes header = frame(3, {});
  header[5] = 16;
  feed(header);
  feed(kKeepAlive);
  feed(Bytes(12, 7));
  GameConnection::request("four", "", recorder.get(), VX_SEL(Recorder::didReply), Dict{{"n", 4}});
  feed(replyFrame(4, R"({"f":"four"})"));
  ASSERT_EQ(delivered(), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(recorder->replies[1].first, kFailure);
  EXPECT_EQ(recorder->replies[2].first, kFailure);
  EXPECT_EQ(recorder->replies[3].first, json(R"({"f":"four"})"));
}

TEST_F(GameLinkFramingTest, EmptyBodyFrameAtTheEndOfAChunkIsCutAtOnce) {
  feed(concat({replyFrame(1, R"({"f":"one"})"), frame(2, {})}));
  ASSERT_EQ(delivered(), (std::vector<int>{1, 2}));
  EXPECT_EQ(recorder->replies[1].first, kFailure);
  EXPECT_EQ(link().loadReceiveLength(), 0u);
}

TEST_F(GameLinkFramingTest, ReceiverThatDropsTheReadBufferEndsTheCuttingOfItsChunk) {
  auto interposer = make<Interposer>(recorder.get());
  interposer->then = [] { GameConnection::share().dropReceiveData(); };
  GameConnection::request("three", "", interposer.get(), VX_SEL(Interposer::didReply), Dict{{"n", 3}});
  const Bytes two = replyFrame(2, R"({"f":"two"})");
  feed(concat({replyFrame(3, R"({"f":"three"})"), replyFrame(1, R"({"f":"one"})"),
               Bytes(two.begin(), two.begin() + 3)}));
  ASSERT_EQ(delivered(), (std::vector<int>{3}));
  EXPECT_EQ(link().loadReceiveLength(), 0u);
  feed(two);  // cut from its first byte: nothing of the dropped chunk is left
  feed(replyFrame(1, R"({"f":"one"})"));
  ASSERT_EQ(delivered(), (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(recorder->replies[1].first, json(R"({"f":"two"})"));
}

TEST_F(GameLinkFramingTest, ChunkReadInsideADeliveryIsCutAfterTheRestOfTheOuterChunk) {
  // A large inner chunk, so that the read buffer moves while the outer cut
  // is still going on.
  std::string digits;
  for (int i = 0; digits.size() < 200000; ++i) digits += std::to_string(i * 7919 % 100003);
  const std::string longReply = R"({"f":"two","d":")" + digits + R"("})";
  auto interposer = make<Interposer>(recorder.get());
  interposer->then = [&] { feed(concat({replyFrame(2, longReply), kKeepAlive})); };
  GameConnection::request("three", "", interposer.get(), VX_SEL(Interposer::didReply), Dict{{"n", 3}});
  feed(concat({replyFrame(3, R"({"f":"three"})"), replyFrame(1, R"({"f":"one"})")}));
  ASSERT_EQ(delivered(), (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(recorder->replies[1].first, json(R"({"f":"one"})"));
  EXPECT_EQ(recorder->replies[2].first, json(longReply));
  EXPECT_EQ(link().loadReceiveLength(), 0u);
}

TEST_F(GameLinkFramingTest, OversizedLengthClosesTheLink) {
  GameConnection::addPost(kConnPost_disconnect, recorder.get(), VX_SEL(Recorder::onNote));
  // A body of exactly the cap is awaited.
  Bytes atCap = frame(1, {});
  atCap[2] = 0x01;  // 16 MiB
  feed(atCap);
  EXPECT_EQ(socket.closes, 0);
  link().dropReceiveData();

  Bytes overCap = atCap;
  overCap[5] = 0x01;  // 16 MiB + 1
  feed(concat({replyFrame(1, R"({"f":"one"})"), Bytes(overCap.begin(), overCap.begin() + 5)}));
  EXPECT_EQ(socket.closes, 0);  // the length is not all there yet
  feed(Bytes(overCap.begin() + 5, overCap.end()));
  EXPECT_EQ(socket.closes, 1);
  ASSERT_EQ(recorder->notes.size(), 1u);
  EXPECT_EQ(recorder->notes[0].name, "ConnPost_disconnect");
  EXPECT_EQ(delivered(), (std::vector<int>{1}));  // the frame before it was handed on
  EXPECT_EQ(link().loadReceiveLength(), 0u);

  // The cap is a setting.
  platform::UserDefaults::standard().setInteger("GameMaxBodyLength", 64);
  feed(frame(2, Bytes(65, 0)));
  platform::UserDefaults::standard().removeObjectForKey("GameMaxBodyLength");
  EXPECT_EQ(socket.closes, 2);
  EXPECT_EQ(delivered(), (std::vector<int>{1}));
}

}  // namespace
}  // namespace gamelinktest
