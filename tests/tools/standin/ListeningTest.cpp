// The endpoints' refusal of a port they cannot listen on.

#include "tools/standin/Listening.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tools/standin/GameEndpoint.h"
#include "tools/standin/WebEndpoint.h"

namespace standin {
namespace {

// Holds a port with a live GameEndpoint, then has each kind of endpoint try to listen on it again
// and checks the port, the code and the exact text of the ListenError.
TEST(ListeningTest, ATakenPortIsRefusedInOnePlainLineNamingIt) {
  GameEndpoint taken;
  // The port is read back from the endpoint that holds it, and taken stays in scope through the
  // loop, so it is still held at each attempt.
  const std::uint16_t port = taken.port();
  const struct {
    const char* kind;
    std::function<void()> listen;
  } cases[] = {
      {"game", [port] { GameEndpoint again(port); }},
      {"web", [port] { WebEndpoint again(port); }},
  };
  for (const auto& c : cases) {
    try {
      c.listen();
      ADD_FAILURE() << c.kind << ": listened on a taken port";
    } catch (const ListenError& error) {
      EXPECT_EQ(error.port(), port) << c.kind;
      EXPECT_EQ(error.code(), boost::system::errc::address_in_use) << c.kind;
      EXPECT_EQ(std::string(error.what()),
                "cannot listen on 127.0.0.1:" + std::to_string(port) + ": Address already in use")
          << c.kind;
    }
  }
}

}  // namespace
}  // namespace standin
