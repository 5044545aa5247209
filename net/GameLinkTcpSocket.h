#pragma once
// The link's socket client: the platform's TCP socket, seen by the link as a
// GameLinkSocket, with its reports handed to the link's socket handlers. Every
// connection attempt of the link gets a new one. Once detached, it reports to
// no one; closing it still works.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "net/GameLinkSocket.h"
#include "platform/foundation/Object.h"
#include "platform/net/TcpSocket.h"

class GameConnection;

class GameLinkTcpSocket final : public platform::Object,
                                public GameLinkSocket,
                                private platform::TcpSocketDelegate {
 public:
  // Reports to `link` until detach().
  explicit GameLinkTcpSocket(GameConnection& link);
  ~GameLinkTcpSocket() override;

  // Starts connecting; false when the connection cannot start.
  bool connect(const std::string& host, int port, double timeoutSeconds,
               platform::TcpSocketError* error = nullptr);
  bool isConnected() const { return socket_->isConnected(); }
  // Stops reporting to the link.
  void detach() { link_ = nullptr; }
  // Lets the queued writes finish, then closes.
  void closeAfterWriting() { socket_->disconnectAfterWriting(); }
  // Calls `closed` once the connection has closed (from then on; not for a
  // closing already reported).
  void setClosedHandler(std::function<void()> closed) { closed_ = std::move(closed); }

  // GameLinkSocket: writes and reads have no time-out.
  void write(platform::Bytes bytes, std::int64_t tag) override;
  void read(std::int64_t tag, std::size_t maxLength) override;
  void close() override;

 private:
  void socketConnected(platform::TcpSocket* socket, const std::string& host, std::uint16_t port) override;
  void socketWrote(platform::TcpSocket* socket, std::int64_t tag) override;
  void socketRead(platform::TcpSocket* socket, platform::ByteView data, std::int64_t tag) override;
  void socketWillDisconnect(platform::TcpSocket* socket, const platform::TcpSocketError& error) override;
  void socketDisconnected(platform::TcpSocket* socket) override;

  GameConnection* link_;
  Ref<platform::TcpSocket> socket_;
  std::function<void()> closed_;
};
