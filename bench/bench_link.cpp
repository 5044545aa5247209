// The game link's reply path: a reply frame made by the stand-in's encoder,
// handed to the link in reads of at most GameConnection::kReadLength bytes,
// cut, deciphered, inflated, parsed and delivered to a live request's target;
// against the same steps done directly with OpenSSL, zlib and Boost.JSON on
// the same bytes. After the run a summary gives, per reply size, the time of
// both paths and their ratio.

#include <openssl/evp.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/json/parse.hpp>
#include <fmt/format.h>

#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/GameLinkSocket.h"
#include "platform/foundation/Value.h"
#include "tools/standin/GameFrames.h"

namespace {

constexpr std::uint16_t kFirstTag = 1;  // the tag of the first request after GameConnectionRequest::removeAll()

// The JSON text of a bag reply of about `bytes` bytes: item records with
// numbers and Chinese names and descriptions. The same text on every run.
std::string sampleReply(std::size_t bytes) {
  static const char* const kNames[] = {"青铜长剑", "玄铁重甲", "疾风之靴", "龙鳞护符",
                                       "回春丹",   "天机卷轴", "烈焰法杖", "寒冰之心"};
  static const char* const kEffects[] = {"攻击力提升", "防御力提升", "生命恢复", "暴击几率增加",
                                         "移动速度加快", "法术伤害提高"};
  std::mt19937 random(20261213);
  std::string text = R"({"s":1,"m":"","f":"bagList","d":{"gold":1283400,"time":1765584000,"items":[)";
  const std::string tail = "]}}";
  for (int i = 0; text.size() + tail.size() < bytes; ++i) {
    if (i) text += ',';
    const unsigned roll = random();
    text += fmt::format(
        R"({{"id":{},"rid":{},"count":{},"level":{},"exp":{},"price":{:.2f},"name":"{}+{}",)"
        R"("desc":"{}{}点，持续{}秒","attrs":[{},{},{}],"used":{}}})",
        100000 + i, 2000 + roll % 400, 1 + roll % 99, 1 + (roll >> 8) % 80, (roll >> 4) % 1000000,
        (roll % 100000) / 100.0, kNames[roll % 8], (roll >> 12) % 10, kEffects[(roll >> 3) % 6],
        (roll >> 6) % 500, 5 + (roll >> 9) % 55, (roll >> 2) % 300, (roll >> 5) % 300, (roll >> 7) % 300,
        (roll & 1) ? "true" : "false");
  }
  return text + tail;
}

// The whole reply frame on kFirstTag, made by the stand-in.
const std::string& replyFrame(std::size_t bytes) {
  static std::map<std::size_t, std::string> frames;
  auto it = frames.find(bytes);
  if (it == frames.end())
    it = frames.emplace(bytes, standin::frame(kFirstTag, standin::encipherReplyBody(sampleReply(bytes)))).first;
  return it->second;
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

void BM_LinkReply(benchmark::State& state) {
  const std::size_t bytes = static_cast<std::size_t>(state.range(0));
  const std::string& frame = replyFrame(bytes);
  const platform::ByteView wire = platform::asView(frame);
  NullSocket socket;
  GameConnection& link = GameConnection::share();
  link.setLinkSocket(&socket);
  auto recorder = make<Recorder>();

  for (auto _ : state) {
    state.PauseTiming();
    GameConnectionRequest::removeAll();
    link.dropReceiveData();
    GameConnection::request("bagList", "page::1", recorder.get(), VX_SEL(Recorder::didReply));
    state.ResumeTiming();
    for (std::size_t pos = 0; pos < wire.size(); pos += GameConnection::kReadLength)
      link.socket(&socket, wire.subspan(pos, std::min(GameConnection::kReadLength, wire.size() - pos)), 0);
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
  EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                     nullptr);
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
    boost::json::value reply = rawDecode(body, standin::kReplyKey);
    if (platform::intValue(platform::get(reply, "s")) != 1) ++failures;
    benchmark::DoNotOptimize(reply);
  }
  if (failures) state.SkipWithError("a reply did not decode");
  state.SetLabel(sizeLabel(bytes));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes));
}

#define LINK_SIZES Arg(1 << 10)->Arg(64 << 10)->Arg(256 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_LinkReply)->LINK_SIZES;
BENCHMARK(BM_RawReply)->LINK_SIZES;

// Prints the runs as usual and keeps each run's time per iteration, for the
// summary of both paths after the run.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const std::string name = run.benchmark_name();
      const auto slash = name.find('/');
      if (slash == std::string::npos) continue;
      const double ns = run.real_accumulated_time * 1e9 / static_cast<double>(run.iterations);
      times_[std::stoul(name.substr(slash + 1))][name.substr(0, slash)] = ns;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void printSummary() const {
    std::printf("\nreply size   link path    raw path   ratio (target: within 1.5x; 256 KB under 4 ms)\n");
    for (const auto& [bytes, paths] : times_) {
      const auto link = paths.find("BM_LinkReply");
      const auto raw = paths.find("BM_RawReply");
      if (link == paths.end() || raw == paths.end()) continue;
      std::printf("%9s  %8.1f us  %8.1f us   %.2fx%s\n", sizeLabel(bytes).c_str(), link->second / 1e3,
                  raw->second / 1e3, link->second / raw->second,
                  bytes == (256u << 10) ? (link->second < 4e6 ? "  (under 4 ms)" : "  (4 ms or more)") : "");
    }
  }

 private:
  std::map<std::size_t, std::map<std::string, double>> times_;
};

}  // namespace

int main(int argc, char** argv) {
  // The link reads its settings from the user defaults: keep them in a
  // scratch home, with the bundle's defaults.
  std::string home = (std::filesystem::temp_directory_path() / "bench_link-XXXXXX").string();
  if (!mkdtemp(home.data()) || setenv("VEXGAME_HOME", home.c_str(), 1) != 0) return 1;

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.printSummary();
  benchmark::Shutdown();

  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return 0;
}
