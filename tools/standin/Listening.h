#pragma once
// How the stand-in's endpoints start listening on 127.0.0.1, and the error
// they throw when they cannot.

#include <cstdint>
#include <string>

#include <boost/asio/ip/tcp.hpp>
#include <boost/system/system_error.hpp>

namespace standin {

// 127.0.0.1:port cannot be listened on. what() is one plain line naming the
// port and the system's reason ("cannot listen on 127.0.0.1:8080: Address
// already in use"); code() keeps the system's error.
class ListenError : public boost::system::system_error {
 public:
  ListenError(std::uint16_t port, boost::system::error_code code);

  std::uint16_t port() const { return port_; }
  const char* what() const noexcept override { return line_.c_str(); }

 private:
  std::uint16_t port_;
  std::string line_;
};

// Opens `acceptor` on 127.0.0.1:`port` (0: a port the system chooses) and
// listens; answers the port taken. Throws ListenError.
std::uint16_t listenOnLoopback(boost::asio::ip::tcp::acceptor& acceptor, std::uint16_t port);

}  // namespace standin
