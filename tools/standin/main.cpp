// vexgame-standin: the stand-in for the game's servers, for ./run.sh and for
// trying the client by hand. See --help.

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "tools/standin/GameEndpoint.h"

namespace {

constexpr std::string_view kHelp = R"(Usage: vexgame-standin [--game-port N]

Stands in for the game's servers on 127.0.0.1, so that the client can run
without them.

It serves the game endpoint: a TCP server reading the client's request frames
and answering each on the request's tag with {"s":1,"f":<action>,"d":{}}
(compressed, then enciphered, as the real server does).

On start it prints the address it listens on, one line:
  game 127.0.0.1:PORT
and serves until it gets SIGINT or SIGTERM.

Options:
  --game-port N   listen for the game endpoint on port N (default 0: a port
                  the system chooses)
  --help          show this text
)";

// The port in `text`, or -1 when it is not a number from 0 to 65535.
int parsePort(const std::string& text) {
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) {
    return -1;
  }
  int port = std::stoi(text);
  return port <= 65535 ? port : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int gamePort = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kHelp;
      return EXIT_SUCCESS;
    }
    if (arg == "--game-port" && i + 1 < argc) {
      gamePort = parsePort(argv[++i]);
      if (gamePort < 0) {
        std::cerr << "vexgame-standin: --game-port wants a port from 0 to 65535, not \"" << argv[i] << "\"\n";
        return 2;
      }
      continue;
    }
    std::cerr << "vexgame-standin: unknown option \"" << arg << "\" (see --help)\n";
    return 2;
  }

  // Block the stop signals before the server's thread starts, so that only
  // the wait below receives them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  try {
    standin::GameEndpoint game(static_cast<std::uint16_t>(gamePort));
    std::cout << "game 127.0.0.1:" << game.port() << std::endl;
    int received = 0;
    sigwait(&stop, &received);
  } catch (const std::exception& error) {
    std::cerr << "vexgame-standin: cannot listen on 127.0.0.1:" << gamePort << ": " << error.what() << '\n';
    return EXIT_FAILURE;
  }
  return EXIT_SUCCESS;
}
