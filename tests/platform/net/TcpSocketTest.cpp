/*
 * Exercises a TCP client socket end to end against real loopback listeners, checking which
 * delegate reports come, in what order and how often. Client and servers share one run loop, so
 * nothing moves between them until a test turns that loop with runUntil() or settle(). Time-outs
 * depend on a virtual clock, so a typical time-out test turns the loop, advances the clock past
 * the deadline and turns the loop again. Reports land in a Recorder as lines of text, and
 * comparing the whole list catches extra, missing and reordered reports at once. The helpers that
 * refuse, stall or never read put the socket into states an ordinary server would leave too
 * quickly.
 */
#include "platform/net/TcpSocket.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/net/TcpTestServer.h"

namespace {

using platform::asBytes;
using platform::Bytes;
using platform::ByteView;
using platform::RunLoop;
using platform::TcpSocket;
using platform::TcpSocketDelegate;
using platform::TcpSocketError;
using platform::VirtualClock;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using testing_net::tcp;
using testing_net::TcpTestServer;
using Kind = TcpSocketError::Kind;

// Only for waiting on the system (connections, bytes in flight); never a bound
// on how long anything should take.
constexpr double kGenerous = 20.0;

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// a Kind is added. The "?" is reached only by a value outside the listed ones.
const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::BadArgument:
      return "BadArgument";
    case Kind::Busy:
      return "Busy";
    case Kind::HostNotFound:
      return "HostNotFound";
    case Kind::ConnectTimeout:
      return "ConnectTimeout";
    case Kind::ReadTimeout:
      return "ReadTimeout";
    case Kind::WriteTimeout:
      return "WriteTimeout";
    case Kind::ClosedByPeer:
      return "ClosedByPeer";
    case Kind::SystemError:
      return "SystemError";
  }
  return "?";
}

// Fills a buffer with bytes that depend on position and seed, so lost, repeated or swapped blocks
// show up in a comparison. The i / 251 term breaks the period of 256 that i * 31 alone would have:
// with seed 1, byte 0 is 7 and byte 1 is 38, while byte 256 is 8 and not 7 again.
Bytes pattern(std::size_t size, unsigned seed) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<std::uint8_t>((i * 31 + seed * 7 + i / 251) & 0xff);
  return bytes;
}

// Takes pointers because an initializer list holds copies of its elements, and some of these
// buffers are several megabytes long.
Bytes concat(std::initializer_list<const Bytes*> parts) {
  Bytes all;
  for (const Bytes* part : parts) all.insert(all.end(), part->begin(), part->end());
  return all;
}

// Records every report as a line, and what the reads brought. The hooks let a
// test act from inside a report, as the game does.
class Recorder : public TcpSocketDelegate {
 public:
  void socketConnected(TcpSocket* socket, const std::string& host, std::uint16_t port) override {
    events.push_back(fmt::format("connected {}:{}", host, port));
    // The line is recorded before the hook runs, here and in the other reports, so whatever the
    // hook sets off is listed after its cause.
    if (onConnected) onConnected(socket);
  }
  void socketWrote(TcpSocket*, std::int64_t tag) override { events.push_back(fmt::format("wrote {}", tag)); }
  void socketRead(TcpSocket* socket, ByteView data, std::int64_t tag) override {
    events.push_back(fmt::format("read {}", tag));
    // The game queues its next read first, then looks at the bytes.
    if (onRead) onRead(socket, tag);
    // The bytes are copied only after the hook has run, so these tests also rely on `data` staying
    // readable when the hook queues another read or drops its reference to the socket.
    chunks.emplace_back(data.begin(), data.end());
    received.insert(received.end(), data.begin(), data.end());
  }
  void socketWillDisconnect(TcpSocket* socket, const TcpSocketError& e) override {
    events.push_back(fmt::format("will disconnect {}", kindName(e.kind)));
    // Holds the latest error only, and nothing resets it between connections.
    error = e;
    if (onWillDisconnect) onWillDisconnect(socket);
  }
  void socketDisconnected(TcpSocket* socket) override {
    events.push_back("disconnected");
    if (onDisconnected) onDisconnected(socket);
  }

  bool has(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
  }
  std::size_t count(const std::string& event) const {
    return std::count(events.begin(), events.end(), event);
  }

  std::vector<std::string> events;
  // Keeps the boundaries between reads, which `received` loses by joining everything. TCP promises
  // only the byte order, so a test may compare chunks only when it controls how the bytes arrive.
  std::vector<Bytes> chunks;
  Bytes received;
  std::optional<TcpSocketError> error;
  std::function<void(TcpSocket*)> onConnected;
  std::function<void(TcpSocket*, std::int64_t)> onRead;
  std::function<void(TcpSocket*)> onWillDisconnect;
  std::function<void(TcpSocket*)> onDisconnected;
};

// A port with a socket bound to it that does not listen: connecting is refused.
class RefusingPort {
 public:
  // Port 0 lets the system pick a free port. Staying bound keeps another process from taking it,
  // and leaving out listen() is what makes the system refuse the connect.
  explicit RefusingPort(boost::asio::io_context& io) : acceptor_(io) {
    acceptor_.open(tcp::v4());
    acceptor_.bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  tcp::acceptor acceptor_;
};

// A listener whose queue of connections waiting to be accepted is full: the
// system drops further connection requests, so a connect to it neither
// completes nor fails while the test runs.
class FullListener {
 public:
  explicit FullListener(boost::asio::io_context& io) : acceptor_(io), filler_(io) {
    acceptor_.open(tcp::v4());
    acceptor_.bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
    acceptor_.listen(0);                          // room for one waiting connection
    filler_.connect(acceptor_.local_endpoint());  // takes it, and is never accepted
  }
  std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

 private:
  tcp::acceptor acceptor_;
  // Not used after the constructor, but kept as a member so that the connection filling the queue
  // stays open as long as the listener.
  tcp::socket filler_;
};

// The client and a server on one loop with a virtual clock: time-outs move
// only when the test advances the clock; bytes move when the loop turns.
class TcpSocketTest : public ::testing::Test {
 protected:
  // Sockets made here all report to the one recorder_, so a test that uses several must clear the
  // events between them or their lines mix.
  Ref<TcpSocket> makeSocket() {
    auto socket = make<TcpSocket>(loop_);
    socket->setDelegate(&recorder_);
    return socket;
  }

  bool runUntil(const std::function<bool()>& done) { return loop_.runUntil(done, kGenerous); }
  // Turns the loop for a short while, for reports that should not come.
  void settle() {
    // The condition is never met, so the loop keeps turning until the 0.1 limit ends the call.
    loop_.runUntil([] { return false; }, 0.1);
  }

  // A failed assertion in here returns from this helper only; the calling test carries on. The
  // accepted() == 1 condition also means it suits just the first connection made to server_.
  void connect(const std::string& host = "127.0.0.1") {
    ASSERT_TRUE(socket_->connect(host, server_.port(), 10.0));
    // The two ends learn of the connection in separate handlers. Waiting for the server as well
    // guarantees that peer(0) exists, since peer() throws for an index not yet accepted.
    ASSERT_TRUE(runUntil([&] { return socket_->isConnected() && server_.accepted() == 1; }));
  }

  std::string connectedEvent() const { return fmt::format("connected 127.0.0.1:{}", server_.port()); }

  // The order of these members matters. The loop points at the clock, the server uses the loop's
  // io context, and makeSocket() needs both loop_ and recorder_ when it initializes socket_.
  // Destruction runs backwards, so socket_ lets go of its socket before the recorder and the loop
  // disappear.
  VirtualClock clock_{100.0};
  RunLoop loop_{&clock_};
  TcpTestServer server_{loop_.io()};
  Recorder recorder_;
  Ref<TcpSocket> socket_ = makeSocket();
};

TEST_F(TcpSocketTest, ConnectsByAddressOrNameAndReportsThePeerAfterTheCallReturns) {
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    recorder_.events.clear();
    auto socket = makeSocket();
    ASSERT_TRUE(socket->connect(host, server_.port(), 10.0));
    // Reports must come from a later turn of the loop, never from inside connect(), so a caller
    // can finish its own setup first.
    EXPECT_THAT(recorder_.events, IsEmpty());
    EXPECT_FALSE(socket->isConnected());

    ASSERT_TRUE(runUntil([&] { return !recorder_.events.empty(); }));
    // Both passes expect the numeric address, so the report names the peer reached and not the
    // host string passed in. The server listens on IPv4 only, so this must hold even where
    // "localhost" also resolves to an IPv6 address.
    EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent()));
    EXPECT_TRUE(socket->isConnected());
    socket->disconnect();
  }
}

TEST_F(TcpSocketTest, AConnectThatCannotStartAnswersFalseAtOnceAndReportsNothing) {
  struct Case {
    std::string host;
    // A plain int, so that -1 and 65536 reach connect() as they are. Narrowed to 16 bits they
    // would turn into 65535, a valid port, and 0.
    int port;
  };
  // The second host is 11 characters long: nine for the address, a zero byte and an "x". Code that
  // treated it as a C string would see a good address, so the refusal has to look at the full
  // length.
  const std::vector<Case> cases = {
      {"", 80},
      {std::string("127.0.0.1\0x", 11), 80},
      {"127.0.0.1", 0},
      {"127.0.0.1", -1},
      {"127.0.0.1", 65536},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("host '{}' port {}", c.host, c.port));
    TcpSocketError error;
    EXPECT_FALSE(socket_->connect(c.host, c.port, 10.0, &error));
    EXPECT_EQ(error.kind, Kind::BadArgument);
    EXPECT_FALSE(error.message.empty());
  }
  EXPECT_FALSE(socket_->connect("", 80, 10.0));  // the error is optional
  // Gives a wrongly posted report the chance to arrive before the list is checked.
  settle();
  EXPECT_THAT(recorder_.events, IsEmpty());

  // Still idle: a good connect starts.
  connect();
  EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent()));
}

TEST_F(TcpSocketTest, ASocketThatIsNotIdleRefusesToConnectUntilItsClosingIsReported) {
  TcpSocketError error;
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 10.0));
  EXPECT_FALSE(socket_->connect("127.0.0.1", server_.port(), 10.0, &error));  // connecting
  EXPECT_EQ(error.kind, Kind::Busy);
  ASSERT_TRUE(runUntil([&] { return socket_->isConnected(); }));
  // Cleared before reuse, since the Busy left by the previous refusal would otherwise satisfy the
  // next check.
  error = {};
  EXPECT_FALSE(socket_->connect("127.0.0.1", server_.port(), 10.0, &error));  // connected
  EXPECT_EQ(error.kind, Kind::Busy);

  socket_->disconnect();
  error = {};
  EXPECT_FALSE(socket_->connect("127.0.0.1", server_.port(), 10.0, &error));  // closing
  EXPECT_EQ(error.kind, Kind::Busy);
  // The closing report is the point at which the socket becomes idle again; disconnect() returning
  // is not enough.
  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected"); }));
  EXPECT_TRUE(socket_->connect("127.0.0.1", server_.port(), 10.0));
  ASSERT_TRUE(runUntil([&] { return recorder_.count(connectedEvent()) == 2; }));
  EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent(), "disconnected", connectedEvent()));
  // Two connections for two successful calls: the three refused ones opened none.
  EXPECT_EQ(server_.accepted(), 2u);
}

TEST_F(TcpSocketTest, ARefusedConnectReportsTheErrorThenTheClosingOnce) {
  RefusingPort refusing(loop_.io());
  ASSERT_TRUE(socket_->connect("127.0.0.1", refusing.port(), 10.0));
  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected"); }));
  // Waits on after the closing report, so that a second one would be caught by the exact list
  // below.
  settle();
  EXPECT_THAT(recorder_.events, ElementsAre("will disconnect SystemError", "disconnected"));
  ASSERT_TRUE(recorder_.error);
  // Comparing with std::errc tests the portable meaning of the code, not the number a particular
  // system gives it.
  EXPECT_EQ(recorder_.error->code, std::errc::connection_refused);
  EXPECT_FALSE(recorder_.error->message.empty());
  EXPECT_FALSE(socket_->isConnected());
}

TEST_F(TcpSocketTest, AConnectThatDoesNotCompleteTimesOutOnTheLoopsClock) {
  FullListener listener(loop_.io());
  ASSERT_TRUE(socket_->connect("127.0.0.1", listener.port(), 8.0));
  // Lets the attempt get under way before the clock moves. The two advances then bracket the 8.0
  // limit: nothing may happen at 7.9, and the time-out is due by 8.1.
  settle();
  clock_.advance(7.9);
  settle();
  EXPECT_THAT(recorder_.events, IsEmpty());

  clock_.advance(0.2);
  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected"); }));
  settle();
  EXPECT_THAT(recorder_.events, ElementsAre("will disconnect ConnectTimeout", "disconnected"));

  // The socket connects again afterwards.
  connect();
  EXPECT_THAT(recorder_.events,
              ElementsAre("will disconnect ConnectTimeout", "disconnected", connectedEvent()));
}

TEST_F(TcpSocketTest, AReadWithATimeOutThatGetsNoByteClosesTheConnection) {
  connect();
  socket_->readData(2.0, 7);
  clock_.advance(1.9);
  settle();
  EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent()));

  clock_.advance(0.2);
  // Waits for the server's view too, because a report to the delegate alone would not prove that
  // the connection was really closed.
  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected") && server_.peer(0).closedByClient; }));
  settle();
  EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent(), "will disconnect ReadTimeout", "disconnected"));
}

TEST_F(TcpSocketTest, AWriteThatCannotFinishInTimeClosesTheConnection) {
  TcpTestServer deaf(loop_.io(), /*readAtOnce=*/false);
  ASSERT_TRUE(socket_->connect("127.0.0.1", deaf.port(), 10.0));
  ASSERT_TRUE(runUntil([&] { return socket_->isConnected(); }));
  // Far more than the system buffers of both ends hold.
  socket_->writeData(pattern(64 << 20, 1), 5.0, 1);
  // Gives the write time to fill the buffers and stall, so that the time-out meets a partly sent
  // write. No "wrote 1" may appear, although many bytes have left.
  settle();
  clock_.advance(5.1);
  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected"); }));
  settle();
  EXPECT_THAT(recorder_.events, ElementsAre(fmt::format("connected 127.0.0.1:{}", deaf.port()),
                                            "will disconnect WriteTimeout", "disconnected"));
}

TEST_F(TcpSocketTest, TimeOutsEndWithTheOperationTheyGuard) {
  connect();
  socket_->writeData(Bytes{1, 2, 3}, 5.0, 1);
  socket_->readData(5.0, 2);
  ASSERT_TRUE(runUntil([&] { return recorder_.has("wrote 1") && server_.accepted() == 1; }));
  server_.send(0, Bytes{9});
  ASSERT_TRUE(runUntil([&] { return recorder_.has("read 2"); }));
  socket_->readData(TcpSocket::kNoTimeout, 3);  // waits for ever

  // Any timer left running by a finished operation would fire here and close the socket, while
  // read 3 has no limit and must survive the jump.
  clock_.advance(1000.0);  // past the connect, write and read time-outs
  settle();
  EXPECT_TRUE(socket_->isConnected());
  EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent(), "wrote 1", "read 2"));

  server_.send(0, Bytes{8});
  ASSERT_TRUE(runUntil([&] { return recorder_.has("read 3"); }));
  EXPECT_EQ(recorder_.received, (Bytes{9, 8}));
}

TEST_F(TcpSocketTest, WritesArriveInTheOrderQueuedAndEachReportsItsTag) {
  const Bytes first = pattern(10, 1);
  const Bytes large = pattern(3 << 20, 2);  // takes many system writes
  const Bytes empty;
  const Bytes last = pattern(5, 3);
  // Queued while connecting, then once connected.
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 10.0));
  socket_->writeData(first, TcpSocket::kNoTimeout, 1);
  socket_->writeData(large, TcpSocket::kNoTimeout, 2);
  ASSERT_TRUE(runUntil([&] { return socket_->isConnected(); }));
  // A snapshot and not a fixed list, because "wrote 1" may or may not have been reported by the
  // time the socket counts as connected.
  const auto before = recorder_.events;
  socket_->writeData(empty, TcpSocket::kNoTimeout, 3);
  // The largest signed 32-bit value, 2147483647, which must come back unchanged as the tag.
  socket_->writeData(last, TcpSocket::kNoTimeout, 0x7fffffff);
  EXPECT_EQ(recorder_.events, before);  // nothing from inside writeData

  // The empty write adds nothing to the stream, yet it must still report "wrote 3" in its turn.
  const Bytes expected = concat({&first, &large, &last});
  ASSERT_TRUE(runUntil(
      [&] { return server_.accepted() == 1 && server_.peer(0).received.size() >= expected.size(); }));
  // A separate wait, since the last bytes can reach the server before the client reports them
  // written. Five events are one connect and four writes.
  ASSERT_TRUE(runUntil([&] { return recorder_.events.size() == 5; }));
  EXPECT_EQ(server_.peer(0).received, expected);
  EXPECT_THAT(recorder_.events,
              ElementsAre(connectedEvent(), "wrote 1", "wrote 2", "wrote 3", "wrote 2147483647"));
}

TEST_F(TcpSocketTest, AReadIsAnsweredWithTheBytesThatHaveArrived) {
  connect();
  socket_->readData(TcpSocket::kNoTimeout, 1);
  socket_->readData(TcpSocket::kNoTimeout, 2);
  settle();
  server_.send(0, asBytes("abc"));
  ASSERT_TRUE(runUntil([&] { return recorder_.has("read 1"); }));
  EXPECT_EQ(recorder_.received, asBytes("abc"));
  // Sent only after read 1 was answered. Sent together, "abc" and "de" could arrive as one piece
  // and answer a single read.
  server_.send(0, asBytes("de"));
  ASSERT_TRUE(runUntil([&] { return recorder_.has("read 2"); }));
  EXPECT_THAT(recorder_.chunks, ElementsAre(asBytes("abc"), asBytes("de")));
}

TEST_F(TcpSocketTest, ReadsAreAnsweredInQueueOrderInChunksUpToTheirLimit) {
  struct Case {
    std::size_t asked;  // the readData argument
    std::size_t limit;  // what a chunk may hold
  };
  // Asking for 0 means the maximum, and asking for more than the maximum, as with 1 << 20, is cut
  // down to it. The 1000 and 1 cases show that smaller limits are kept exactly.
  for (const Case c : {Case{0, TcpSocket::kMaxReadLength}, Case{1 << 20, TcpSocket::kMaxReadLength},
                       Case{1000, 1000}, Case{1, 1}}) {
    SCOPED_TRACE(fmt::format("asked {}", c.asked));
    TcpTestServer server(loop_.io());
    Recorder recorder;
    auto socket = make<TcpSocket>(loop_);
    socket->setDelegate(&recorder);
    // The game's way: a new read as each one is answered.
    std::int64_t nextTag = 1;
    // Queues the next read from inside the report, so one is always waiting. The tags count up
    // from 1, which lets the check below derive the expected lines from the number of chunks
    // alone.
    recorder.onRead = [&](TcpSocket* s, std::int64_t) {
      s->readData(TcpSocket::kNoTimeout, ++nextTag, c.asked);
    };
    ASSERT_TRUE(socket->connect("127.0.0.1", server.port(), 10.0));
    socket->readData(TcpSocket::kNoTimeout, nextTag, c.asked);
    ASSERT_TRUE(runUntil([&] { return server.accepted() == 1; }));

    // One-byte reads cost a report per byte, so that case sends just 3000 bytes. The others send
    // 307200, which at a limit of 1000 takes at least 308 reads.
    const Bytes sent = pattern(c.limit == 1 ? 3000 : 300 * 1024, 5);
    server.send(0, sent);
    ASSERT_TRUE(runUntil([&] { return recorder.received.size() >= sent.size(); }));
    EXPECT_EQ(recorder.received, sent);
    std::size_t largest = 0;
    for (const auto& chunk : recorder.chunks) {
      EXPECT_FALSE(chunk.empty());
      largest = std::max(largest, chunk.size());
    }
    EXPECT_LE(largest, c.limit);
    // With a limit of 1000, the largest chunk must lie between 501 and 1000. With a limit of 1,
    // half rounds down to 0, so one byte is enough.
    EXPECT_GT(largest, c.limit / 2);  // the limit is the one asked for, not a smaller one
    // Tags in the order the reads were queued.
    std::vector<std::string> expected;
    for (std::size_t i = 1; i <= recorder.chunks.size(); ++i) expected.push_back(fmt::format("read {}", i));
    // Skips the first event, which is the connect.
    EXPECT_EQ(std::vector<std::string>(recorder.events.begin() + 1, recorder.events.end()), expected);
    // A read is still queued at this point, while the recorder and the nextTag its hook changes
    // last only for this pass. Detaching keeps a late report from reaching them.
    socket->setDelegate(nullptr);
  }
}

TEST_F(TcpSocketTest, APeerThatClosesIsReportedAsAnErrorThenAClosingOnceEach) {
  connect();
  // Keeps a read waiting when the server closes. That read gets no bytes, so it ends in the error
  // and "read 2" must not appear.
  recorder_.onRead = [](TcpSocket* s, std::int64_t tag) { s->readData(TcpSocket::kNoTimeout, tag + 1); };
  socket_->readData(TcpSocket::kNoTimeout, 1);
  server_.send(0, asBytes("bye"));
  ASSERT_TRUE(runUntil([&] { return recorder_.has("read 1"); }));
  server_.close(0);

  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected"); }));
  settle();
  EXPECT_THAT(recorder_.events,
              ElementsAre(connectedEvent(), "read 1", "will disconnect ClosedByPeer", "disconnected"));
  EXPECT_EQ(recorder_.received, asBytes("bye"));
  EXPECT_FALSE(socket_->isConnected());
}

TEST_F(TcpSocketTest, DisconnectClosesAtOnceDropsQueuedWorkAndReportsOnlyTheClosing) {
  TcpTestServer deaf(loop_.io(), /*readAtOnce=*/false);
  ASSERT_TRUE(socket_->connect("127.0.0.1", deaf.port(), 10.0));
  ASSERT_TRUE(runUntil([&] { return socket_->isConnected() && deaf.accepted() == 1; }));
  socket_->writeData(pattern(64 << 20, 1), TcpSocket::kNoTimeout, 1);  // stalls: the server does not read
  socket_->writeData(Bytes{1}, TcpSocket::kNoTimeout, 2);
  socket_->readData(TcpSocket::kNoTimeout, 3);
  settle();
  deaf.send(0, asBytes("late"));  // arrives for a read that the closing drops

  socket_->disconnect();
  // The state changes inside the call, although the closing report waits for the loop.
  EXPECT_FALSE(socket_->isConnected());
  socket_->disconnect();  // already closing: nothing more
  socket_->writeData(Bytes{1}, TcpSocket::kNoTimeout, 4);
  socket_->readData(TcpSocket::kNoTimeout, 5);
  const std::string connected = fmt::format("connected 127.0.0.1:{}", deaf.port());
  EXPECT_THAT(recorder_.events, ElementsAre(connected));

  // The server notices a close only through a read of its own, so without this closedByClient
  // would stay false and the wait below would fail.
  deaf.startReading(0);
  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected") && deaf.peer(0).closedByClient; }));
  settle();
  EXPECT_THAT(recorder_.events, ElementsAre(connected, "disconnected"));
  // Less than the full 64 MiB arrived, which shows that the rest of the stalled write was dropped
  // and not flushed before closing.
  EXPECT_LT(deaf.peer(0).received.size(), std::size_t{64 << 20});

  socket_->disconnect();  // idle: nothing
  settle();
  EXPECT_THAT(recorder_.events, ElementsAre(connected, "disconnected"));
}

TEST_F(TcpSocketTest, DisconnectWhileConnectingReportsOnlyTheClosing) {
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 10.0));
  socket_->writeData(Bytes{1}, TcpSocket::kNoTimeout, 1);
  socket_->disconnect();
  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected"); }));
  settle();
  // Neither a connect line nor "wrote 1" may appear: the attempt and the write queued behind it
  // are both abandoned, and a requested closing is no error.
  EXPECT_THAT(recorder_.events, ElementsAre("disconnected"));
}

TEST_F(TcpSocketTest, DisconnectAfterWritingWritesWhatIsQueuedThenCloses) {
  connect();
  const Bytes a = pattern(100, 1);
  const Bytes b = pattern(4 << 20, 2);
  socket_->writeData(a, TcpSocket::kNoTimeout, 1);
  socket_->writeData(b, TcpSocket::kNoTimeout, 2);
  socket_->disconnectAfterWriting();
  EXPECT_TRUE(socket_->isConnected());                             // still draining
  socket_->writeData(Bytes{0xee}, TcpSocket::kNoTimeout, 3);       // taken no more
  EXPECT_FALSE(socket_->connect("127.0.0.1", server_.port(), 1));  // not idle

  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected") && server_.peer(0).closedByClient; }));
  settle();
  EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent(), "wrote 1", "wrote 2", "disconnected"));
  // Exactly 100 + 4194304 bytes: everything queued before the call, and without the 0xee byte
  // offered after it.
  EXPECT_EQ(server_.peer(0).received, concat({&a, &b}));
}

TEST_F(TcpSocketTest, DisconnectAfterWritingWithNothingQueuedClosesAtOnce) {
  connect();
  socket_->disconnectAfterWriting();
  // Even with nothing to drain, the closing is reported from the loop and not from inside the
  // call.
  EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent()));
  ASSERT_TRUE(runUntil([&] { return recorder_.has("disconnected") && server_.peer(0).closedByClient; }));
  settle();
  EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent(), "disconnected"));
}

// The login's way: the link closes its first connection from a read report
// and connects again from the closing report.
TEST_F(TcpSocketTest, ASocketConnectsAgainFromItsClosingReport) {
  std::vector<bool> connectAnswers;
  recorder_.onWillDisconnect = [&](TcpSocket* s) {
    // The socket is still closing during this report, so connect() must answer false. This is the
    // first entry in connectAnswers.
    connectAnswers.push_back(s->connect("127.0.0.1", server_.port(), 10.0));
  };
  recorder_.onDisconnected = [&](TcpSocket* s) {
    // By now the socket is idle and connect() succeeds. The accepted() check limits this to one
    // reconnect, so a later closing would not start another.
    if (server_.accepted() == 1) connectAnswers.push_back(s->connect("127.0.0.1", server_.port(), 10.0));
  };
  connect();
  socket_->readData(TcpSocket::kNoTimeout, 1);
  server_.close(0);
  ASSERT_TRUE(runUntil([&] { return server_.accepted() == 2 && socket_->isConnected(); }));
  EXPECT_THAT(connectAnswers, ElementsAre(false, true));
  EXPECT_THAT(recorder_.events, ElementsAre(connectedEvent(), "will disconnect ClosedByPeer", "disconnected",
                                            connectedEvent()));
}

TEST_F(TcpSocketTest, ADestroyedSocketReportsNothingWhateverItHadPending) {
  FullListener listener(loop_.io());
  TcpTestServer deaf(loop_.io(), /*readAtOnce=*/false);
  // Each phase leaves its socket with different work outstanding: a name lookup, an unanswered
  // connect, a stalled write beside a waiting read, or a closing not yet reported.
  const std::vector<std::pair<std::string, std::function<void(TcpSocket&)>>> phases = {
      {"resolving", [&](TcpSocket& s) { ASSERT_TRUE(s.connect("localhost", server_.port(), 10.0)); }},
      {"connecting", [&](TcpSocket& s) { ASSERT_TRUE(s.connect("127.0.0.1", listener.port(), 10.0)); }},
      {"writing and reading",
       [&](TcpSocket& s) {
         ASSERT_TRUE(s.connect("127.0.0.1", deaf.port(), 10.0));
         ASSERT_TRUE(runUntil([&] { return s.isConnected(); }));
         s.writeData(pattern(64 << 20, 1), 1.0, 1);
         s.readData(1.0, 2);
         settle();
       }},
      {"closing",
       [&](TcpSocket& s) {
         ASSERT_TRUE(s.connect("127.0.0.1", server_.port(), 10.0));
         ASSERT_TRUE(runUntil([&] { return s.isConnected(); }));
         s.readData(1.0, 1);
         s.disconnect();
       }},
  };
  for (const auto& [name, start] : phases) {
    SCOPED_TRACE(name);
    auto socket = makeSocket();
    start(*socket);
    // Removes the lines from the setup, so that whatever is listed afterwards was reported after
    // the socket had gone.
    recorder_.events.clear();
    socket.reset();
    clock_.advance(100.0);  // past every time-out
    settle();
    EXPECT_THAT(recorder_.events, IsEmpty());
  }
  if (platform::Object::countsLiveObjects()) {
    // A pending handler that kept its socket alive would raise this count, even if it never
    // reported anything.
    EXPECT_EQ(platform::Object::liveCount<TcpSocket>(), 1);  // socket_
  }
}

TEST_F(TcpSocketTest, TheDelegateMayDropTheSocketFromInsideAReport) {
  // Reads 1 and 2 are queued; "x" answers read 1, then the server closes.
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"read", {"read 1"}},
      {"will disconnect", {"read 1", "read 2", "will disconnect ClosedByPeer"}},
  };
  for (const auto& [report, expected] : cases) {
    SCOPED_TRACE(report);
    TcpTestServer server(loop_.io());
    Recorder recorder;
    auto socket = make<TcpSocket>(loop_);
    socket->setDelegate(&recorder);
    // Uses the raw pointer after giving up the test's own reference, so it relies on the socket
    // holding itself alive during a report. Clearing the delegate then silences whatever would
    // follow, which is why no expected list contains "disconnected".
    auto drop = [&socket](TcpSocket* s) {
      socket.reset();
      s->setDelegate(nullptr);  // the socket lives until the report returns
    };
    if (report == "read") recorder.onRead = [&](TcpSocket* s, std::int64_t) { drop(s); };
    if (report == "will disconnect") {
      recorder.onWillDisconnect = drop;
      recorder.onRead = [](TcpSocket* s, std::int64_t tag) { s->readData(TcpSocket::kNoTimeout, tag + 1); };
    }
    ASSERT_TRUE(socket->connect("127.0.0.1", server.port(), 10.0));
    socket->readData(TcpSocket::kNoTimeout, 1);
    ASSERT_TRUE(runUntil([&] { return server.accepted() == 1; }));
    server.send(0, asBytes("x"));
    ASSERT_TRUE(runUntil([&] { return recorder.has("read 1"); }));
    if (report == "will disconnect") {
      // Answers the read that the hook queued from read 1. The read queued from read 2 is then the
      // one waiting when the server closes.
      server.send(0, asBytes("y"));
      ASSERT_TRUE(runUntil([&] { return recorder.has("read 2"); }));
    }
    server.close(0);
    // In the "read" case the reference is already gone, so this returns without waiting and
    // settle() is what gives an unwanted report time to show up.
    ASSERT_TRUE(runUntil([&] { return !socket; }));
    settle();
    std::vector<std::string> all = {fmt::format("connected 127.0.0.1:{}", server.port())};
    all.insert(all.end(), expected.begin(), expected.end());
    EXPECT_EQ(recorder.events, all);
  }
}

TEST_F(TcpSocketTest, WithoutADelegateTheSocketWorksAndReportsToNoOne) {
  socket_->setDelegate(nullptr);
  ASSERT_TRUE(socket_->connect("127.0.0.1", server_.port(), 10.0));
  socket_->writeData(asBytes("quiet"), TcpSocket::kNoTimeout, 1);
  ASSERT_TRUE(
      runUntil([&] { return server_.accepted() == 1 && server_.peer(0).received == asBytes("quiet"); }));
  server_.close(0);
  // With no reports to wait for, isConnected() is the only sign of the closing, and this read is
  // what lets the socket meet the end of the stream.
  socket_->readData(TcpSocket::kNoTimeout, 2);
  ASSERT_TRUE(runUntil([&] { return !socket_->isConnected(); }));
  settle();
  EXPECT_THAT(recorder_.events, IsEmpty());
}

}  // namespace
