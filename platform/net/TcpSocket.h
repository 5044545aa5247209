#pragma once
// A TCP client on a run loop (the main loop unless told otherwise): connects
// with a time-out, writes tagged chunks of bytes in order, serves queued reads
// with whatever has arrived, and closes on request or on error. Every report
// reaches the delegate from the loop's own turn, never from inside a call the
// caller made: a call that causes a report returns first.
//
// Reports, per connection attempt that connect() started:
//   - socketConnected once the connection is up, then socketWrote for each
//     write and socketRead for each read, in the order they complete;
//   - a closing caused by an error (connect refused or timed out, host not
//     found, the peer closed, a read or write failed or timed out) reports
//     socketWillDisconnect with the error, then socketDisconnected: once each;
//   - a closing the caller asked for (disconnect, disconnectAfterWriting)
//     reports socketDisconnected once, and no socketWillDisconnect;
//   - after the closing, nothing more: writes and reads still queued are
//     dropped without a report, and after disconnect() returns no connected,
//     read or write report of that connection comes.
// A connect() that cannot start answers false at once and reports nothing.
//
// All calls come on the loop's thread. The loop must outlive the socket.
// Destroying the socket (dropping its last Ref) cancels everything it has
// started: nothing is reported after that, not even a closing.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <system_error>

#include "platform/foundation/Bytes.h"
#include "platform/foundation/Object.h"

namespace platform {

class RunLoop;
class TcpSocket;

// Why a connection could not start, or why it closed.
struct TcpSocketError {
  enum class Kind {
    BadArgument,     // connect(): empty host, port out of 1...65535
    Busy,            // connect(): already connecting, connected or closing
    HostNotFound,    // the host name did not resolve (`code` says why)
    ConnectTimeout,  // no connection within the connect time-out
    ReadTimeout,     // a read with a time-out got no bytes in time
    WriteTimeout,    // a write with a time-out was not written in time
    ClosedByPeer,    // the other end closed the connection
    SystemError,     // the system refused a connect, read or write (`code` says why)
  };

  Kind kind = Kind::SystemError;
  std::error_code code;  // the system's error where there is one, else empty
  std::string message;   // readable text for a log line
};

// What the socket tells its delegate. Every operation does nothing unless
// overridden; all run on the socket's loop.
class TcpSocketDelegate {
 public:
  virtual ~TcpSocketDelegate() = default;

  // The connection is up. `host` is the peer's address as text ("127.0.0.1").
  virtual void socketConnected(TcpSocket* /*socket*/, const std::string& /*host*/, std::uint16_t /*port*/) {}
  // The write queued with `tag` has been handed to the system whole.
  virtual void socketWrote(TcpSocket* /*socket*/, std::int64_t /*tag*/) {}
  // The read queued with `tag` got these bytes (at least one). The view is
  // valid during the call only.
  virtual void socketRead(TcpSocket* /*socket*/, ByteView /*data*/, std::int64_t /*tag*/) {}
  // The connection (or the attempt) is closing because of `error`;
  // socketDisconnected follows. The socket refuses connect() until then.
  virtual void socketWillDisconnect(TcpSocket* /*socket*/, const TcpSocketError& /*error*/) {}
  // The connection (or the attempt) is closed; the socket may connect again.
  virtual void socketDisconnected(TcpSocket* /*socket*/) {}
};

class TcpSocket : public platform::Object {
 public:
  // Most bytes one read answers: one read of the system's socket.
  static constexpr std::size_t kMaxReadLength = 64 * 1024;
  // A time-out of zero or less (or NaN) means none.
  static constexpr double kNoTimeout = -1.0;

  // A socket reporting on `loop`, which must outlive it.
  explicit TcpSocket(RunLoop& loop);
  // A socket reporting on the main loop.
  TcpSocket();
  ~TcpSocket() override;

  // Not retained; its owner clears it (setDelegate(nullptr)) before it goes.
  // Without a delegate the socket works as usual and reports to no one.
  TcpSocketDelegate* delegate() const;
  void setDelegate(TcpSocketDelegate* delegate);

  // Starts connecting to `host` (a name, resolved without blocking, or an
  // address) and `port`; the time-out, measured on the loop's clock from this
  // call, covers resolving and connecting. Answers false at once, with the
  // reason in `error` when given, when the connection cannot start: empty
  // host, port outside 1...65535, or a socket that is not idle (connecting,
  // connected, or closing until its socketDisconnected has been reported).
  bool connect(const std::string& host, int port, double timeoutSeconds, TcpSocketError* error = nullptr);

  // Queues `data` to be written after the writes queued before it; its
  // socketWrote report carries `tag`. The time-out runs from when the write
  // starts; when it passes, the connection closes with WriteTimeout. Queued
  // while connecting, written once connected; ignored when the socket is idle
  // or closing, or after disconnectAfterWriting.
  void writeData(Bytes data, double timeoutSeconds, std::int64_t tag);

  // Queues a read after the reads queued before it. It is answered with the
  // bytes that have arrived, as soon as there is at least one, and at most
  // `maxLength` of them (0 or more than kMaxReadLength: kMaxReadLength). The
  // time-out runs from when the read starts; when it passes with no byte, the
  // connection closes with ReadTimeout. Ignored as writeData is. The socket
  // reads only while a read is queued, so a closing by the peer is noticed
  // while one is.
  void readData(double timeoutSeconds, std::int64_t tag, std::size_t maxLength = kMaxReadLength);

  // Closes at once (an attempt that is still connecting too), dropping the
  // queued writes and reads; socketDisconnected follows. Does nothing when
  // idle or already closing.
  void disconnect();
  // Takes no more writes or reads, lets the queued writes finish, then closes
  // as disconnect() does. Does nothing when idle or already closing.
  void disconnectAfterWriting();

  // Connected, and not yet closing (true while disconnectAfterWriting drains).
  bool isConnected() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;  // shared with the asio handlers in flight
};

}  // namespace platform
