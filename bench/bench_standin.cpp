// The stand-in under many players: 200 clients that sign in (the channel's
// "loginSNS" on the login endpoint, then "login1", "new" and "enter" on the
// game endpoint) all at once, each on its own thread and connection, and the
// wait of each from its first byte to the "init" push that follows its
// "enter" (the counters give the longest and the mean wait and how many
// waited more than a second); and the CPU time of the whole process per
// request of one entered client.

#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tools/standin/GameFrames.h"
#include "tools/standin/ProgramRun.h"
#include "tools/standin/Servers.h"

namespace vxbench::buildpaths {
// The stand-in program of this build tree (bench/CMakeLists.txt, vx_build_paths).
extern const char* const kStandinProgram;
}  // namespace vxbench::buildpaths

namespace {

using Clock = std::chrono::steady_clock;
namespace asio = boost::asio;

// A blocking client of one endpoint; every read gives up after 60 s.
class BenchLink {
 public:
  explicit BenchLink(std::uint16_t port) {
    socket_.connect({asio::ip::address_v4::loopback(), port});
    timeval bound{60, 0};
    ::setsockopt(socket_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof bound);
    socket_.set_option(asio::ip::tcp::no_delay(true));
  }

  void send(std::uint16_t tag, const boost::json::object& request) {
    asio::write(socket_, asio::buffer(standin::frame(
                             tag, standin::encodeRequestBody(boost::json::serialize(request)))));
  }

  // The JSON of the next frame on `tag` (the frames before it are passed
  // over unread, as a client passes over pushes it does not wait for);
  // nothing when the link fails.
  std::optional<boost::json::object> next(std::uint16_t tag) {
    for (;;) {
      std::string header(standin::kHeaderSize, '\0');
      boost::system::error_code ec;
      asio::read(socket_, asio::buffer(header), ec);
      if (ec) return std::nullopt;
      std::string body(standin::frameBodyLength(header), '\0');
      asio::read(socket_, asio::buffer(body), ec);
      if (ec) return std::nullopt;
      if (standin::frameTag(header) != tag) continue;
      std::optional<std::string> text = standin::decipherReplyBody(body);
      if (!text) return std::nullopt;
      boost::system::error_code parsed;
      boost::json::value value = boost::json::parse(*text, parsed);
      if (parsed || !value.is_object()) return std::nullopt;
      return std::move(value.as_object());
    }
  }

  // The reply to the request sent under `tag`; nothing when the link fails
  // or the request is refused.
  std::optional<boost::json::object> replyTo(std::uint16_t tag) {
    auto reply = next(tag);
    if (!reply || (*reply)["s"] != 1) return std::nullopt;
    return reply;
  }

  std::optional<boost::json::object> ask(std::uint16_t tag, const boost::json::object& request) {
    send(tag, request);
    return replyTo(tag);
  }

  // Waits for the push `name`; false when the link fails first.
  bool waitForPush(const std::string& name) {
    while (auto push = next(standin::kPushTag)) {
      if ((*push)["f"] == name.c_str()) return true;
    }
    return false;
  }

 private:
  asio::io_context context_;
  asio::ip::tcp::socket socket_{context_};
};

// One player's whole sign-in; the game link stays open in `game`. False when
// a step fails.
bool benchSignIn(std::uint16_t loginPort, std::uint16_t gamePort, const std::string& who,
                 std::optional<BenchLink>& game) {
  using boost::json::object;
  std::optional<object> sns;
  {
    BenchLink login(loginPort);
    sns = login.ask(1, object{{"f", "loginSNS"}, {"d", object{{"t", 8}, {"sid", who}, {"session", "s"}}}});
  }
  if (!sns) return false;
  const object& account = sns->at("d").as_object();
  game.emplace(gamePort);
  if (!game->ask(1, object{{"f", "login1"},
                           {"d", object{{"user", account.at("uid")}, {"key", account.at("key")}}}})) {
    return false;
  }
  auto made = game->ask(2, object{{"f", "new"}, {"d", object{{"name", who}, {"rid", 2}}}});
  if (!made) return false;
  const boost::json::value id = made->at("d").at("id");
  return game->ask(3, object{{"f", "enter"}, {"d", object{{"id", id}}}}) && game->waitForPush("init");
}

// One burst, called with the timing paused: `clients` players named
// `prefix` and a number sign in all at once, each on its own thread; the
// timing runs from their start to the last one's end. `beforeGo` runs just
// before they start, `afterAll` just after the last ends; then their links
// close. Their waits in seconds, a negative one for a sign-in that failed.
std::vector<double> signInAtOnce(benchmark::State& state, int clients, std::uint16_t loginPort,
                                 std::uint16_t gamePort, const std::string& prefix,
                                 const std::function<void()>& beforeGo = {},
                                 const std::function<void()>& afterAll = {}) {
  std::vector<double> waited(clients, 0);
  std::vector<std::optional<BenchLink>> links(clients);
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < clients; ++i) {
    threads.emplace_back([&, i] {
      ready.fetch_add(1);
      go.wait(false);
      const auto start = Clock::now();
      const bool ok = benchSignIn(loginPort, gamePort, prefix + std::to_string(i), links[i]);
      const double wait = std::chrono::duration<double>(Clock::now() - start).count();
      waited[i] = ok ? wait : -1;
    });
  }
  while (ready.load() < clients) std::this_thread::yield();
  if (beforeGo) beforeGo();
  state.ResumeTiming();
  go = true;
  go.notify_all();
  for (std::thread& thread : threads) thread.join();
  state.PauseTiming();
  if (afterAll) afterAll();
  return waited;
}

void BM_StandinSignInAtOnce(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  int round = 0;
  double longest = 0;
  double total = 0;
  long over = 0;
  long failed = 0;
  long waits = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto servers = std::make_unique<standin::Servers>();
    ++round;
    for (double wait : signInAtOnce(state, clients, servers->login().port(), servers->game().port(),
                                    "p" + std::to_string(round) + "x")) {
      if (wait < 0) {
        ++failed;
        continue;
      }
      longest = std::max(longest, wait);
      total += wait;
      ++waits;
      if (wait > 1.0) ++over;
    }
    servers.reset();
    state.ResumeTiming();
  }
  state.counters["longest_wait_s"] = longest;
  state.counters["mean_wait_s"] = waits ? total / static_cast<double>(waits) : 0;
  state.counters["over_1s"] = static_cast<double>(over);
  state.counters["failed"] = static_cast<double>(failed);
  if (failed) state.SkipWithError("a client's sign-in failed");
}
BENCHMARK(BM_StandinSignInAtOnce)->Arg(200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The stand-in program as it is run, keeping its world in a file: 200 new
// players sign in and enter all at once (as above, each on its own thread and
// connection). Counters: the median and the longest wait (first byte to the
// "init" push), how many waited more than a second, and the CPU time of the
// stand-in's process (read from /proc) per request answered (four a player:
// "loginSNS", "login1", "new", "enter"). The program is this tree's
// vexgame-standin with VEXGAME_HOME and its world file in a temporary folder,
// removed afterwards; one program serves every iteration, each iteration's
// players being new.
//
// Measured in the `ci` tree (-O2), on the shared 8-core machine at a load
// of 25 to 29 (other builds), 3 iterations of 200 (600 sign-ins):
//   every change its own commit in a rollback journal, synchronous = FULL:
//     median 13.96 s, longest 20.82 s, 4.26 ms of CPU per request
//   a write-ahead log, synchronous = NORMAL, one commit per request
//   (two runs):
//     median 0.59 to 0.75 s, longest 1.09 to 1.57 s, 0.85 to 1.03 ms of CPU
//     per request
// What is left of the CPU is mostly the map's pushes: each player entering
// the town is told to every player on it.

// The CPU time so far of process `pid`, user and system, in seconds; -1
// when it cannot be read.
double processCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The fields after the command's name, which ends with the last ')'.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  // utime and stime are fields 14 and 15; the state (field 3) comes first here.
  for (int number = 3; number <= 15 && fields >> field; ++number) {
    if (number >= 14) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_StandinProgramSignInAtOnce(benchmark::State& state) {
  namespace fs = std::filesystem;
  const int clients = static_cast<int>(state.range(0));
  std::string folder = (fs::temp_directory_path() / "vexbench_standin_XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  struct Removal {
    fs::path folder;
    ~Removal() {
      std::error_code ignored;
      fs::remove_all(folder, ignored);
    }
  } removal{folder};
  auto program = std::make_unique<standin::ProgramRun>(
      vxbench::buildpaths::kStandinProgram, folder,
      std::vector<std::string>{"--data", (fs::path(folder) / "world.sqlite3").string(), "--fresh"});
  if (program->port("login") == 0 || program->port("game") == 0) {
    state.SkipWithError("the stand-in program did not start");
    return;
  }
  std::vector<double> allWaits;
  long over = 0;
  long failed = 0;
  double cpu = 0;
  long requests = 0;
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    double cpuBefore = 0;
    const std::vector<double> waited = signInAtOnce(
        state, clients, program->port("login"), program->port("game"), "f" + std::to_string(round) + "x",
        [&] { cpuBefore = processCpuSeconds(program->pid()); },
        [&] { cpu += processCpuSeconds(program->pid()) - cpuBefore; });
    requests += 4L * clients;
    for (double wait : waited) {
      if (wait < 0) {
        ++failed;
        continue;
      }
      allWaits.push_back(wait);
      if (wait > 1.0) ++over;
    }
    state.ResumeTiming();
  }
  std::sort(allWaits.begin(), allWaits.end());
  state.counters["median_wait_s"] = allWaits.empty() ? 0 : allWaits[allWaits.size() / 2];
  state.counters["longest_wait_s"] = allWaits.empty() ? 0 : allWaits.back();
  state.counters["over_1s"] = static_cast<double>(over);
  state.counters["cpu_per_request_us"] = requests ? cpu / static_cast<double>(requests) * 1e6 : 0;
  state.counters["failed"] = static_cast<double>(failed);
  if (failed) state.SkipWithError("a client's sign-in failed");
}
BENCHMARK(BM_StandinProgramSignInAtOnce)
    ->Arg(200)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The process's CPU time per request and reply of one entered client: the
// client's encoding and deciphering, the stand-in's decoding, answer and
// encoding. A read ("mapPlayers") and a change of the record ("cliAttrSet").
void BM_StandinRequestCpu(benchmark::State& state) {
  using boost::json::object;
  standin::Servers servers;
  std::optional<BenchLink> game;
  if (!benchSignIn(servers.login().port(), servers.game().port(), "cpu" + std::to_string(state.range(0)),
                   game)) {
    state.SkipWithError("no sign-in");
    return;
  }
  const object request =
      state.range(0) == 0 ? object{{"f", "mapPlayers"}, {"d", object{}}}
                          : object{{"f", "cliAttrSet"}, {"d", object{{"key", "introstep"}, {"value", "7"}}}};
  std::uint16_t tag = 10;
  for (auto _ : state) {
    if (!game->ask(tag, request)) {
      state.SkipWithError("a request was refused");
      break;
    }
    tag = static_cast<std::uint16_t>(tag == 60000 ? 10 : tag + 1);
  }
  state.SetLabel(state.range(0) == 0 ? "mapPlayers" : "cliAttrSet");
}
BENCHMARK(BM_StandinRequestCpu)->Arg(0)->Arg(1)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

}  // namespace
