#include "platform/net/TcpSocket.h"

#include <deque>
#include <optional>
#include <utility>

#include <fmt/format.h>
#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include "platform/foundation/Assert.h"
#include "platform/foundation/RunLoop.h"

namespace platform {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using ErrorKind = TcpSocketError::Kind;

namespace {

enum class State {
  Idle,        // connect() may start
  Connecting,  // resolving the host, then connecting
  Connected,
  Closing,  // closed; the closing reports are on their way
};

TcpSocketError systemError(const boost::system::error_code& ec, const char* what) {
  return TcpSocketError{ErrorKind::SystemError, ec, fmt::format("{}: {}", what, ec.message())};
}

}  // namespace

// Everything the asio handlers touch lives here, held by the handlers in
// flight as well as by the socket: a handler that completes after the socket
// is gone finds `owner` null and does nothing. Each handler also carries the
// attempt it belongs to, so that one completing after a closing (or for an
// earlier connection) is ignored.
struct TcpSocket::Impl : std::enable_shared_from_this<Impl> {
  struct Write {
    Bytes data;
    double timeout;
    std::int64_t tag;
  };
  struct Read {
    double timeout;
    std::int64_t tag;
    std::size_t maxLength;
  };

  Impl(RunLoop& l, TcpSocket* o) : loop(l), resolver(l.io()), socket(l.io()), owner(o) {}

  RunLoop& loop;
  tcp::resolver resolver;
  tcp::socket socket;
  TcpSocket* owner;  // null once the socket is gone
  TcpSocketDelegate* delegate = nullptr;

  State state = State::Idle;
  std::uint64_t attempt = 0;  // advances at each connect() and each closing
  bool closeAfterWriting = false;
  std::deque<Write> writes;  // not started yet
  std::deque<Read> reads;    // not started yet
  bool writing = false;
  bool reading = false;
  bool reportingRead = false;  // the read buffer is on loan to the delegate
  Bytes readBuffer;
  RunLoop::TimerId connectTimer = 0;
  RunLoop::TimerId writeTimer = 0;
  RunLoop::TimerId readTimer = 0;

  // The handler of `a` may still act.
  bool current(std::uint64_t a) const { return owner && a == attempt; }

  // Calls the delegate, keeping the socket alive for the call: the delegate
  // may drop its last reference meanwhile. Afterwards `owner` may be null.
  template <class F>
  void report(F&& call) {
    if (!owner || !delegate) return;
    Ref<TcpSocket> hold(owner);
    call(*delegate, owner);
  }

  // A one-shot timer on the loop's clock that closes the connection of this
  // attempt with `kind`; 0 (none) for a time-out of zero or less.
  RunLoop::TimerId startTimer(double seconds, ErrorKind kind, const char* message) {
    if (!(seconds > 0)) return 0;
    std::weak_ptr<Impl> weak = shared_from_this();
    return loop.scheduleTimer(seconds, false, [weak, a = attempt, kind, message] {
      auto self = weak.lock();
      if (!self || !self->current(a)) return;
      self->close(TcpSocketError{kind, {}, message});
    });
  }

  void stopTimer(RunLoop::TimerId& timer) {
    if (timer) loop.cancelTimer(timer);
    timer = 0;
  }

  void stopEverything() {
    stopTimer(connectTimer);
    stopTimer(writeTimer);
    stopTimer(readTimer);
    resolver.cancel();
    boost::system::error_code ignored;
    if (socket.is_open()) {
      socket.shutdown(tcp::socket::shutdown_both, ignored);
      socket.close(ignored);
    }
    writes.clear();
    reads.clear();
    writing = false;
    reading = false;
    closeAfterWriting = false;
  }

  void start(const std::string& host, int port, double timeout) {
    state = State::Connecting;
    ++attempt;
    connectTimer = startTimer(timeout, ErrorKind::ConnectTimeout, "the connection timed out");
    resolver.async_resolve(host, std::to_string(port), tcp::resolver::numeric_service,
                           [self = shared_from_this(), a = attempt](const boost::system::error_code& ec,
                                                                    tcp::resolver::results_type results) {
                             self->resolved(a, ec, std::move(results));
                           });
  }

  void resolved(std::uint64_t a, const boost::system::error_code& ec, tcp::resolver::results_type results) {
    if (!current(a)) return;
    if (ec) {
      close(TcpSocketError{ErrorKind::HostNotFound, ec,
                           fmt::format("cannot resolve the host: {}", ec.message())});
      return;
    }
    // Tries each address in turn until one connects.
    asio::async_connect(
        socket, results,
        [self = shared_from_this(), a](const boost::system::error_code& ec2, const tcp::endpoint& peer) {
          self->connected(a, ec2, peer);
        });
  }

  void connected(std::uint64_t a, const boost::system::error_code& ec, const tcp::endpoint& peer) {
    if (!current(a)) return;
    if (ec) {
      close(systemError(ec, "cannot connect"));
      return;
    }
    stopTimer(connectTimer);
    state = State::Connected;
    const std::string host = peer.address().to_string();
    report([&](TcpSocketDelegate& d, TcpSocket* s) { d.socketConnected(s, host, peer.port()); });
    if (!current(a)) return;
    startWrite();
    startRead();
    closeIfDrained();
  }

  void startWrite() {
    if (state != State::Connected || writing || writes.empty()) return;
    // The handler holds the bytes: a closing clears the queue while the
    // write may still be in flight.
    auto data = std::make_shared<Bytes>(std::move(writes.front().data));
    const std::int64_t tag = writes.front().tag;
    const double timeout = writes.front().timeout;
    writes.pop_front();
    writing = true;
    writeTimer = startTimer(timeout, ErrorKind::WriteTimeout, "a write timed out");
    asio::async_write(socket, asio::buffer(*data),
                      [self = shared_from_this(), a = attempt, data, tag](
                          const boost::system::error_code& ec, std::size_t) { self->wrote(a, ec, tag); });
  }

  void wrote(std::uint64_t a, const boost::system::error_code& ec, std::int64_t tag) {
    if (!current(a)) return;
    stopTimer(writeTimer);
    writing = false;
    if (ec) {
      close(systemError(ec, "cannot write"));
      return;
    }
    report([&](TcpSocketDelegate& d, TcpSocket* s) { d.socketWrote(s, tag); });
    if (!current(a)) return;
    startWrite();
    closeIfDrained();
  }

  void startRead() {
    if (state != State::Connected || reading || reportingRead || reads.empty()) return;
    const Read read = reads.front();
    reads.pop_front();
    reading = true;
    if (readBuffer.size() < kMaxReadLength) readBuffer.resize(kMaxReadLength);
    readTimer = startTimer(read.timeout, ErrorKind::ReadTimeout, "a read timed out");
    socket.async_read_some(
        asio::buffer(readBuffer.data(), read.maxLength),
        [self = shared_from_this(), a = attempt, tag = read.tag](
            const boost::system::error_code& ec, std::size_t n) { self->readDone(a, ec, n, tag); });
  }

  void readDone(std::uint64_t a, const boost::system::error_code& ec, std::size_t n, std::int64_t tag) {
    if (!current(a)) return;
    stopTimer(readTimer);
    reading = false;
    if (ec == asio::error::eof) {
      close(TcpSocketError{ErrorKind::ClosedByPeer, {}, "the peer closed the connection"});
      return;
    }
    if (ec) {
      close(systemError(ec, "cannot read"));
      return;
    }
    // The next read starts after the report, so that it cannot overwrite the
    // bytes the delegate is looking at.
    reportingRead = true;
    report([&](TcpSocketDelegate& d, TcpSocket* s) { d.socketRead(s, ByteView(readBuffer.data(), n), tag); });
    reportingRead = false;
    if (!current(a)) return;
    startRead();
  }

  void closeIfDrained() {
    if (closeAfterWriting && state == State::Connected && !writing && writes.empty()) close(std::nullopt);
  }

  // Closes at once and posts the closing reports: the error's (when there is
  // one), then the closing's.
  void close(std::optional<TcpSocketError> error) {
    stopEverything();
    state = State::Closing;
    const std::uint64_t a = ++attempt;
    asio::post(loop.io(),
               [self = shared_from_this(), a, error = std::move(error)] { self->closed(a, error); });
  }

  void closed(std::uint64_t a, const std::optional<TcpSocketError>& error) {
    if (!current(a)) return;
    if (error) {
      report([&](TcpSocketDelegate& d, TcpSocket* s) { d.socketWillDisconnect(s, *error); });
      if (!current(a)) return;
    }
    state = State::Idle;
    report([](TcpSocketDelegate& d, TcpSocket* s) { d.socketDisconnected(s); });
  }

  bool accepting() const {
    return (state == State::Connecting || state == State::Connected) && !closeAfterWriting;
  }

  void assertLoopThread() const {
    VX_ASSERT(loop.isLoopThread(), "a TcpSocket is used on its loop's thread only");
  }
};

TcpSocket::TcpSocket(RunLoop& loop) : impl_(std::make_shared<Impl>(loop, this)) {}

TcpSocket::TcpSocket() : TcpSocket(RunLoop::main()) {}

TcpSocket::~TcpSocket() {
  // Handlers still in flight keep impl_ alive; they find no owner and stop.
  impl_->owner = nullptr;
  impl_->delegate = nullptr;
  impl_->stopEverything();
  impl_->state = State::Idle;
}

TcpSocketDelegate* TcpSocket::delegate() const { return impl_->delegate; }

void TcpSocket::setDelegate(TcpSocketDelegate* delegate) { impl_->delegate = delegate; }

bool TcpSocket::connect(const std::string& host, int port, double timeoutSeconds, TcpSocketError* error) {
  auto& s = *impl_;
  s.assertLoopThread();
  auto refuse = [error](ErrorKind kind, std::string message) {
    if (error) *error = TcpSocketError{kind, {}, std::move(message)};
    return false;
  };
  if (host.empty() || host.find('\0') != std::string::npos) {
    return refuse(ErrorKind::BadArgument, "no usable host name");
  }
  if (port < 1 || port > 65535) {
    return refuse(ErrorKind::BadArgument, fmt::format("port {} is outside 1...65535", port));
  }
  if (s.state != State::Idle) {
    return refuse(ErrorKind::Busy, "the socket is connecting, connected or closing");
  }
  s.start(host, port, timeoutSeconds);
  return true;
}

void TcpSocket::writeData(Bytes data, double timeoutSeconds, std::int64_t tag) {
  auto& s = *impl_;
  s.assertLoopThread();
  if (!s.accepting()) return;
  s.writes.push_back({std::move(data), timeoutSeconds, tag});
  s.startWrite();
}

void TcpSocket::readData(double timeoutSeconds, std::int64_t tag, std::size_t maxLength) {
  auto& s = *impl_;
  s.assertLoopThread();
  if (!s.accepting()) return;
  if (maxLength == 0 || maxLength > kMaxReadLength) maxLength = kMaxReadLength;
  s.reads.push_back({timeoutSeconds, tag, maxLength});
  s.startRead();
}

void TcpSocket::disconnect() {
  auto& s = *impl_;
  s.assertLoopThread();
  if (s.state == State::Idle || s.state == State::Closing) return;
  s.close(std::nullopt);
}

void TcpSocket::disconnectAfterWriting() {
  auto& s = *impl_;
  s.assertLoopThread();
  if (s.state == State::Idle || s.state == State::Closing) return;
  s.closeAfterWriting = true;
  s.closeIfDrained();
}

bool TcpSocket::isConnected() const { return impl_->state == State::Connected; }

}  // namespace platform
