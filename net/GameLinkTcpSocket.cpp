/*
 * Passes the link's writes, reads and closing on to a TCP socket it holds, and hands that socket's
 * delegate reports to the GameConnection, naming itself as the sender. Each report handler first
 * takes a reference to this object and then tests link_, so a detached client still works its
 * socket but tells the link nothing.
 */
#include "net/GameLinkTcpSocket.h"

#include "net/GameConnection.h"

using platform::TcpSocket;

GameLinkTcpSocket::GameLinkTcpSocket(GameConnection& link)
    : link_(&link), socket_(make<TcpSocket>()) {
  socket_->setDelegate(this);
}

GameLinkTcpSocket::~GameLinkTcpSocket() {
  // Cleared before the disconnect, so that a closing reported from it cannot reach an object
  // already being destroyed.
  socket_->setDelegate(nullptr);
  socket_->disconnect();
}

bool GameLinkTcpSocket::connect(const std::string& host, int port, double timeoutSeconds,
                                platform::TcpSocketError* error) {
  return socket_->connect(host, port, timeoutSeconds, error);
}

void GameLinkTcpSocket::write(platform::Bytes bytes, std::int64_t tag) {
  socket_->writeData(std::move(bytes), TcpSocket::kNoTimeout, tag);
}

void GameLinkTcpSocket::read(std::int64_t tag, std::size_t maxLength) {
  socket_->readData(TcpSocket::kNoTimeout, tag, maxLength);
}

void GameLinkTcpSocket::close() { socket_->disconnect(); }

// Each report keeps the client alive through the link's handling, which may
// replace it.
void GameLinkTcpSocket::socketConnected(TcpSocket*, const std::string& host, std::uint16_t port) {
  Ref<GameLinkTcpSocket> self(this);
  if (link_) link_->socketDidConnect(this, host, port);
}

void GameLinkTcpSocket::socketWrote(TcpSocket*, std::int64_t tag) {
  Ref<GameLinkTcpSocket> self(this);
  if (link_) link_->socket(this, tag);
}

void GameLinkTcpSocket::socketRead(TcpSocket*, platform::ByteView data, std::int64_t tag) {
  Ref<GameLinkTcpSocket> self(this);
  if (link_) link_->socket(this, data, tag);
}

void GameLinkTcpSocket::socketWillDisconnect(TcpSocket*, const platform::TcpSocketError& error) {
  Ref<GameLinkTcpSocket> self(this);
  // The link gets false with the error here, and true without one from socketDisconnected.
  if (link_) link_->socketDidDisconnect(this, false, &error);
}

void GameLinkTcpSocket::socketDisconnected(TcpSocket*) {
  Ref<GameLinkTcpSocket> self(this);
  if (link_) link_->socketDidDisconnect(this, true);
  // The handler is emptied before it runs, so it runs once per setting and may set a new one.
  if (closed_) std::exchange(closed_, nullptr)();
}
