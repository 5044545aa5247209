/*
 * Runs open, address reuse, bind and listen in turn on one shared error code, so the first failure
 * skips the later steps and reaches the caller as a ListenError.
 */
#include "tools/standin/Listening.h"

namespace standin {

ListenError::ListenError(std::uint16_t port, boost::system::error_code code)
    : boost::system::system_error(code),
      port_(port),
      line_("cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + code.message()) {}

std::uint16_t listenOnLoopback(boost::asio::ip::tcp::acceptor& acceptor, std::uint16_t port) {
  using boost::asio::ip::tcp;
  const tcp::endpoint where(boost::asio::ip::address_v4::loopback(), port);
  boost::system::error_code error;
  acceptor.open(where.protocol(), error);
  if (!error) acceptor.set_option(tcp::acceptor::reuse_address(true), error);
  if (!error) acceptor.bind(where, error);
  if (!error) acceptor.listen(tcp::acceptor::max_listen_connections, error);
  std::uint16_t taken = 0;
  if (!error) taken = acceptor.local_endpoint(error).port();
  if (error) {
    // The close gets its own code, so its outcome cannot replace the error thrown next.
    boost::system::error_code ignored;
    acceptor.close(ignored);
    throw ListenError(port, error);
  }
  return taken;
}

}  // namespace standin
