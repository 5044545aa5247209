// The game link's reply path: a reply frame made by the stand-in's encoder,
// handed to the link in reads of at most GameConnection::kReadLength bytes,
// cut, deciphered, inflated, parsed and delivered to a live request's target;
// against the same steps done directly with OpenSSL, zlib and Boost.JSON on
// the same bytes. After the run a summary gives, per reply size, the time of
// both paths and their ratio. Also whole round trips to the stand-in over
// TCP on 127.0.0.1.

#include <openssl/evp.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <boost/json/parse.hpp>

#include "ScratchHome.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/GameLinkSocket.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/TcpSocket.h"
#include "tools/standin/GameEndpoint.h"
#include "tools/standin/GameFrames.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint16_t kFirstTag =
    1;  // the tag of the first request after GameConnectionRequest::removeAll()

// The JSON text of a bag reply of about `bytes` bytes: item records with
// numbers and Chinese names and descriptions. The same text on every run.
std::string sampleReply(std::size_t bytes) {
  static const char* const kNames[] = {"青铜长剑", "玄铁重甲", "疾风之靴", "龙鳞护符",
                                       "回春丹",   "天机卷轴", "烈焰法杖", "寒冰之心"};
  static const char* const kEffects[] = {"攻击力提升",   "防御力提升",   "生命恢复",
                                         "暴击几率增加", "移动速度加快", "法术伤害提高"};
  std::mt19937 random(20261213);
  std::string text = R"({"s":1,"m":"","f":"bagList","d":{"gold":1283400,"time":1765584000,"items":[)";
  const std::string tail = "]}}";
  for (int i = 0; text.size() + tail.size() < bytes; ++i) {
    if (i) text += ',';
    const unsigned roll = random();
    text += fmt::format(R"({{"id":{},"rid":{},"count":{},"level":{},"exp":{},"price":{:.2f},"name":"{}+{}",)"
                        R"("desc":"{}{}点，持续{}秒","attrs":[{},{},{}],"used":{}}})",
                        100000 + i, 2000 + roll % 400, 1 + roll % 99, 1 + (roll >> 8) % 80,
                        (roll >> 4) % 1000000, (roll % 100000) / 100.0, kNames[roll % 8], (roll >> 12) % 10,
                        kEffects[(roll >> 3) % 6], (roll >> 6) % 500, 5 + (roll >> 9) % 55, (roll >> 2) % 300,
                        (roll >> 5) % 300, (roll >> 7) % 300, (roll & 1) ? "true" : "false");
  }
  return text + tail;
}

// The whole reply frame on kFirstTag, made by the stand-in.
const std::string& replyFrame(std::size_t bytes) {
  static std::map<std::size_t, std::string> frames;
  auto it = frames.find(bytes);
  if (it == frames.end())
    it = frames.emplace(bytes, standin::frame(kFirstTag, standin::encipherReplyBody(sampleReply(bytes))))
             .first;
  return it->second;
}

// Small replies (about 400 bytes of JSON each) on tags 1, 2, ..., as many as
// fit in one read: what a burst of answers and pushes looks like.
const std::vector<std::string>& burstFrames() {
  static const std::vector<std::string> frames = [] {
    std::vector<std::string> out;
    std::size_t total = 0;
    for (std::uint16_t tag = kFirstTag;; ++tag) {
      std::string frame = standin::frame(tag, standin::encipherReplyBody(sampleReply(400 + tag % 7 * 16)));
      if (total + frame.size() > GameConnection::kReadLength) break;
      total += frame.size();
      out.push_back(std::move(frame));
    }
    return out;
  }();
  return frames;
}

std::string sizeLabel(std::size_t bytes) {
  return bytes >= (1u << 20) ? fmt::format("{} MB", bytes >> 20) : fmt::format("{} KB", bytes >> 10);
}

class NullSocket : public GameLinkSocket {
 public:
  void write(platform::Bytes /*bytes*/, std::int64_t /*tag*/) override {}
  void read(std::int64_t /*tag*/, std::size_t /*maxLength*/) override {}
  void close() override {}
};

class Recorder : public platform::Object {
 public:
  void didReply(const platform::Value& reply, const platform::Value& /*args*/) {
    ++replies;
    if (platform::intValue(platform::get(reply, "s")) != 1) ++failures;
  }
  long replies = 0;
  long failures = 0;
};

// A live request on the next tag, whose reply goes to `recorder`. It is not
// encoded: compressing its frame between replies would leave the heap and the
// caches in another state than the raw path finds them in, which shows in the
// time of small replies.
void awaitReply(Recorder& recorder) {
  Ref<GameConnectionRequest> request = GameConnectionRequest::request();
  request->setTarget(&recorder);
  request->setCall(VX_SEL(Recorder::didReply));
}

void BM_LinkReply(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  const std::string& frame = replyFrame(bytes);
  const platform::ByteView wire = platform::asView(frame);
  NullSocket socket;
  GameConnection& link = GameConnection::share();
  link.setLinkSocket(&socket);
  auto recorder = make<Recorder>();

  for (auto _ : state) {
    GameConnectionRequest::removeAll();
    link.dropReceiveData();
    awaitReply(*recorder);
    const auto start = Clock::now();
    for (std::size_t pos = 0; pos < wire.size(); pos += GameConnection::kReadLength)
      link.socket(&socket, wire.subspan(pos, std::min(GameConnection::kReadLength, wire.size() - pos)), 0);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }

  link.setLinkSocket(nullptr);
  GameConnectionRequest::removeAll();
  if (recorder->replies != static_cast<long>(state.iterations()) || recorder->failures != 0)
    state.SkipWithError("a reply was not delivered whole");
  state.SetLabel(sizeLabel(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// The same steps written directly: decipher the body, inflate it into a
// buffer that doubles as needed, parse the text.
boost::json::value rawDecode(std::string_view body, std::string_view key) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      &EVP_CIPHER_CTX_free);
  EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                     reinterpret_cast<const unsigned char*>(key.data()), nullptr);
  EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
  std::string plain(body.size(), '\0');
  int length = 0;
  EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                    reinterpret_cast<const unsigned char*>(body.data()), static_cast<int>(body.size()));

  z_stream zs{};
  inflateInit2(&zs, 15 + 32);
  std::string text(plain.size() * 4, '\0');
  zs.next_in = reinterpret_cast<Bytef*>(plain.data());
  zs.avail_in = static_cast<uInt>(length);
  int rc = Z_OK;
  while (rc == Z_OK) {
    if (zs.total_out == text.size()) text.resize(text.size() * 2);
    zs.next_out = reinterpret_cast<Bytef*>(text.data() + zs.total_out);
    zs.avail_out = static_cast<uInt>(text.size() - zs.total_out);
    rc = inflate(&zs, Z_NO_FLUSH);
  }
  text.resize(zs.total_out);
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return {};
  boost::system::error_code ec;
  return boost::json::parse(text, ec);
}

void BM_RawReply(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  const std::string_view body = std::string_view(replyFrame(bytes)).substr(standin::kHeaderSize);
  long failures = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    {
      boost::json::value reply = rawDecode(body, standin::kReplyKey);
      if (platform::intValue(platform::get(reply, "s")) != 1) ++failures;
      benchmark::DoNotOptimize(reply);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  if (failures) state.SkipWithError("a reply did not decode");
  state.SetLabel(sizeLabel(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

void BM_LinkBurst(benchmark::State& state) {
  std::string chunk;
  for (const auto& frame : burstFrames()) chunk += frame;
  const platform::ByteView wire = platform::asView(chunk);
  const std::size_t count = burstFrames().size();
  NullSocket socket;
  GameConnection& link = GameConnection::share();
  link.setLinkSocket(&socket);
  auto recorder = make<Recorder>();

  for (auto _ : state) {
    GameConnectionRequest::removeAll();
    link.dropReceiveData();
    for (std::size_t i = 0; i < count; ++i) awaitReply(*recorder);
    const auto start = Clock::now();
    link.socket(&socket, wire, 0);
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }

  link.setLinkSocket(nullptr);
  GameConnectionRequest::removeAll();
  if (recorder->replies != static_cast<long>(state.iterations() * count) || recorder->failures != 0)
    state.SkipWithError("a reply was not delivered whole");
  state.SetLabel(fmt::format("{} replies in one read", count));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(chunk.size()));
}

void BM_RawBurst(benchmark::State& state) {
  const std::size_t count = burstFrames().size();
  std::size_t bytes = 0;
  long failures = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    for (const auto& frame : burstFrames()) {
      boost::json::value reply =
          rawDecode(std::string_view(frame).substr(standin::kHeaderSize), standin::kReplyKey);
      if (platform::intValue(platform::get(reply, "s")) != 1) ++failures;
      benchmark::DoNotOptimize(reply);
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
  }
  for (const auto& frame : burstFrames()) bytes += frame.size();
  if (failures) state.SkipWithError("a reply did not decode");
  state.SetLabel(fmt::format("{} replies in one read", count));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// The link over a real TCP connection on the main run loop, as the client
// runs it.
class LoopbackSocket : public GameLinkSocket, public platform::TcpSocketDelegate {
 public:
  LoopbackSocket() { tcp_->setDelegate(this); }
  ~LoopbackSocket() override {
    tcp_->setDelegate(nullptr);
    tcp_->disconnect();
  }

  bool connect(std::uint16_t port) {
    return tcp_->connect("127.0.0.1", port, 5.0) &&
           platform::RunLoop::main().runUntil([this] { return connected_; }, 5.0);
  }

  void write(platform::Bytes bytes, std::int64_t tag) override {
    tcp_->writeData(std::move(bytes), platform::TcpSocket::kNoTimeout, tag);
  }
  void read(std::int64_t tag, std::size_t maxLength) override {
    tcp_->readData(platform::TcpSocket::kNoTimeout, tag, maxLength);
  }
  void close() override { tcp_->disconnect(); }

  void socketConnected(platform::TcpSocket*, const std::string&, std::uint16_t) override {
    connected_ = true;
    GameConnection::share().readData();
  }
  void socketWrote(platform::TcpSocket*, std::int64_t tag) override {
    GameConnection::share().socket(this, tag);
  }
  void socketRead(platform::TcpSocket*, platform::ByteView data, std::int64_t tag) override {
    GameConnection::share().socket(this, data, tag);
  }

 private:
  Ref<platform::TcpSocket> tcp_ = make<platform::TcpSocket>();
  bool connected_ = false;
};

// A whole round trip: the request is encoded and sent, the stand-in decodes
// it and encodes its reply (most of the time for large replies), and the
// link delivers it.
void BM_LoopbackRoundTrip(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  const boost::json::value data = platform::get(*platform::parseJson(sampleReply(bytes)), "d");
  standin::GameEndpoint endpoint;
  endpoint.onAction("bagList", [&data](const std::string&, const boost::json::object&) {
    return std::optional<standin::Reply>(standin::Reply{1, std::nullopt, data});
  });
  GameConnection& link = GameConnection::share();
  GameConnectionRequest::removeAll();
  link.dropReceiveData();
  auto socket = std::make_unique<LoopbackSocket>();
  link.setLinkSocket(socket.get());
  if (!socket->connect(endpoint.port())) {
    link.setLinkSocket(nullptr);
    state.SkipWithError("no connection to the stand-in");
    return;
  }
  auto recorder = make<Recorder>();

  for (auto _ : state) {
    const long expected = recorder->replies + 1;
    GameConnection::request("bagList", "page::1", recorder.get(), VX_SEL(Recorder::didReply));
    if (!platform::RunLoop::main().runUntil([&] { return recorder->replies == expected; }, 10.0)) {
      state.SkipWithError("no reply within 10 s");
      break;
    }
  }

  link.setLinkSocket(nullptr);
  socket.reset();
  link.dropReceiveData();
  GameConnectionRequest::removeAll();
  if (recorder->failures != 0) state.SkipWithError("a reply did not decode");
  state.SetLabel(sizeLabel(bytes) + " round trip");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

// Both paths time themselves: the link's iterations leave out making the
// request, which happens before its reply can come.
#define LINK_SIZES \
  Arg(1 << 10)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->UseManualTime()->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_LinkReply)->LINK_SIZES;
BENCHMARK(BM_RawReply)->LINK_SIZES;
BENCHMARK(BM_LinkBurst)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBurst)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoopbackRoundTrip)
    ->Arg(1 << 10)
    ->Arg(64 << 10)
    ->Arg(256 << 10)
    ->Arg(1 << 20)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);

// Prints the runs as usual and keeps each run's time per iteration, for the
// summary of both paths after the run: BM_Link<case> against BM_Raw<case>.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      // With repetitions the median stands for them all.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (run.error_occurred || (run.run_type == Run::RT_Aggregate && !median) || run.iterations == 0)
        continue;
      const std::string& name = run.run_name.function_name;
      const bool link = name.starts_with("BM_Link");
      if (!link && !name.starts_with("BM_Raw")) continue;
      const std::string key = name.substr(link ? 7 : 6) + "/" + run.run_name.args;
      auto it = std::find_if(cases_.begin(), cases_.end(), [&key](const Case& c) { return c.key == key; });
      if (it == cases_.end()) it = cases_.insert(cases_.end(), Case{key, run.report_label});
      if (!median && it->fromMedian[link]) continue;
      it->fromMedian[link] = median;
      it->ns[link] = run.GetAdjustedRealTime() * 1e3;  // the runs' unit is microseconds
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printSummary() const {
    std::printf("\n%-24s %12s %12s   ratio (target: within 1.5x; 256 KB under 4 ms)\n", "reply", "link path",
                "raw path");
    for (const auto& c : cases_) {
      if (c.ns[0] <= 0 || c.ns[1] <= 0) continue;
      std::printf(
          "%-24s %9.1f us %9.1f us   %.2fx%s\n", c.label.c_str(), c.ns[1] / 1e3, c.ns[0] / 1e3,
          c.ns[1] / c.ns[0],
          c.label == sizeLabel(256u << 10) ? (c.ns[1] < 4e6 ? "  (under 4 ms)" : "  (4 ms or more)") : "");
    }
  }

 private:
  struct Case {
    std::string key;
    std::string label;
    double ns[2] = {0, 0};  // per reply or burst: raw, link
    bool fromMedian[2] = {false, false};
  };
  std::vector<Case> cases_;
};

}  // namespace

int main(int argc, char** argv) {
  // The link reads its settings from the user defaults: keep them in a
  // scratch home, with the bundle's defaults.
  if (benchScratchHome().empty()) return 1;

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();

  return 0;
}
