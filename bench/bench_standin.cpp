// The stand-in under many players: 200 clients that sign in (the channel's
// "loginSNS" on the login endpoint, then "login1", "new" and "enter" on the
// game endpoint) all at once, each on its own thread and connection, and the
// wait of each from its first byte to the "init" push that follows its
// "enter" (the counters give the longest and the mean wait and how many
// waited more than a second); and the CPU time of the whole process per
// request of one entered client.

#include <sys/socket.h>
#include <sys/time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>

#include "tools/standin/GameFrames.h"
#include "tools/standin/Servers.h"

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
bool benchSignIn(standin::Servers& servers, const std::string& who, std::optional<BenchLink>& game) {
  using boost::json::object;
  std::optional<object> sns;
  {
    BenchLink login(servers.login().port());
    sns = login.ask(1, object{{"f", "loginSNS"}, {"d", object{{"t", 8}, {"sid", who}, {"session", "s"}}}});
  }
  if (!sns) return false;
  const object& account = sns->at("d").as_object();
  game.emplace(servers.game().port());
  if (!game->ask(1, object{{"f", "login1"},
                           {"d", object{{"user", account.at("uid")}, {"key", account.at("key")}}}})) {
    return false;
  }
  auto made = game->ask(2, object{{"f", "new"}, {"d", object{{"name", who}, {"rid", 2}}}});
  if (!made) return false;
  const boost::json::value id = made->at("d").at("id");
  return game->ask(3, object{{"f", "enter"}, {"d", object{{"id", id}}}}) && game->waitForPush("init");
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
    std::vector<double> waited(clients, 0);
    std::vector<char> ok(clients, 0);
    std::vector<std::optional<BenchLink>> links(clients);
    std::atomic<int> ready{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    ++round;
    for (int i = 0; i < clients; ++i) {
      threads.emplace_back([&, i] {
        ready.fetch_add(1);
        go.wait(false);
        const auto start = Clock::now();
        ok[i] = benchSignIn(*servers, "p" + std::to_string(round) + "x" + std::to_string(i), links[i]);
        waited[i] = std::chrono::duration<double>(Clock::now() - start).count();
      });
    }
    while (ready.load() < clients) std::this_thread::yield();
    state.ResumeTiming();
    go = true;
    go.notify_all();
    for (std::thread& thread : threads) thread.join();
    state.PauseTiming();
    for (int i = 0; i < clients; ++i) {
      if (!ok[i]) {
        ++failed;
        continue;
      }
      longest = std::max(longest, waited[i]);
      total += waited[i];
      ++waits;
      if (waited[i] > 1.0) ++over;
    }
    links.clear();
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

// The process's CPU time per request and reply of one entered client: the
// client's encoding and deciphering, the stand-in's decoding, answer and
// encoding. A read ("mapPlayers") and a change of the record ("cliAttrSet").
void BM_StandinRequestCpu(benchmark::State& state) {
  using boost::json::object;
  standin::Servers servers;
  std::optional<BenchLink> game;
  if (!benchSignIn(servers, "cpu" + std::to_string(state.range(0)), game)) {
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
