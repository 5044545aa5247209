#pragma once
// A plain TCP server for the socket tests, on 127.0.0.1 with a port the system
// chose. It runs on the asio context of the test's run loop, so one thread
// turning that loop drives both ends and nothing here needs a lock. Every
// accepted connection records what it receives and whether the client closed
// it; the test sends, stops reading or closes through it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <system_error>
#include <utility>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>

#include "platform/foundation/Bytes.h"

namespace testing_net {

using tcp = boost::asio::ip::tcp;

class TcpTestServer {
 public:
  struct Peer {
    explicit Peer(tcp::socket s) : socket(std::move(s)) {}
    tcp::socket socket;
    platform::Bytes received;
    bool closedByClient = false;  // its read met the end of the stream or a reset
    std::size_t sent = 0;         // bytes of send() written so far
    bool reading = false;
  };

  // With `readAtOnce` false, accepted connections read nothing until
  // startReading(): their receive buffer fills and the client's writes stall.
  explicit TcpTestServer(boost::asio::io_context& io, bool readAtOnce = true)
      : state_(std::make_shared<State>(io, readAtOnce)) {
    state_->acceptor.open(tcp::v4());
    state_->acceptor.set_option(tcp::acceptor::reuse_address(true));
    state_->acceptor.bind(tcp::endpoint(boost::asio::ip::address_v4::loopback(), 0));
    state_->acceptor.listen();
    accept(state_);
  }
  ~TcpTestServer() {
    boost::system::error_code ignored;
    state_->acceptor.close(ignored);
    for (auto& peer : state_->peers) peer->socket.close(ignored);
  }
  TcpTestServer(const TcpTestServer&) = delete;
  TcpTestServer& operator=(const TcpTestServer&) = delete;

  std::uint16_t port() const { return state_->acceptor.local_endpoint().port(); }
  std::size_t accepted() const { return state_->peers.size(); }
  Peer& peer(std::size_t i) { return *state_->peers.at(i); }

  void startReading(std::size_t i) {
    auto peer = state_->peers.at(i);
    if (!peer->reading) read(peer);
  }
  // Writes `data` in the background; peer(i).sent counts what went out.
  void send(std::size_t i, platform::Bytes data) {
    auto peer = state_->peers.at(i);
    auto bytes = std::make_shared<platform::Bytes>(std::move(data));
    boost::asio::async_write(
        peer->socket, boost::asio::buffer(*bytes),
        [peer, bytes](const boost::system::error_code&, std::size_t n) { peer->sent += n; });
  }
  // Closes the server's end of connection `i` (an orderly close).
  void close(std::size_t i) {
    boost::system::error_code ignored;
    auto& socket = state_->peers.at(i)->socket;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
  }

 private:
  struct State {
    State(boost::asio::io_context& io, bool r) : acceptor(io), readAtOnce(r) {}
    tcp::acceptor acceptor;
    bool readAtOnce;
    std::vector<std::shared_ptr<Peer>> peers;
  };

  static void accept(const std::shared_ptr<State>& state) {
    state->acceptor.async_accept([state](const boost::system::error_code& ec, tcp::socket socket) {
      if (ec) return;  // closed
      auto peer = std::make_shared<Peer>(std::move(socket));
      state->peers.push_back(peer);
      if (state->readAtOnce) read(peer);
      accept(state);
    });
  }

  static void read(const std::shared_ptr<Peer>& peer) {
    peer->reading = true;
    auto chunk = std::make_shared<std::vector<std::uint8_t>>(16 * 1024);
    peer->socket.async_read_some(
        boost::asio::buffer(*chunk), [peer, chunk](const boost::system::error_code& ec, std::size_t n) {
          if (ec) {
            peer->closedByClient =
                ec != boost::asio::error::operation_aborted && ec != boost::asio::error::bad_descriptor;
            return;
          }
          peer->received.insert(peer->received.end(), chunk->begin(), chunk->begin() + n);
          read(peer);
        });
  }

  std::shared_ptr<State> state_;
};

}  // namespace testing_net
