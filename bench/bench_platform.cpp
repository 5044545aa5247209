// Hot paths of the platform layer: decoding a server reply body (decipher,
// inflate, parse), posting notifications, and main-queue work.

#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "platform/crypto/Aes.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

namespace {

// A reply of about `rows` item records, as the server sends bag contents.
std::string sampleReply(int rows) {
  std::string text = R"({"s":1,"m":"","f":"itemList","d":{"items":[)";
  for (int i = 0; i < rows; ++i) {
    if (i) text += ',';
    // Doubled braces are fmt's escape for literal ones. Ids are unique while iid repeats after 500
    // rows: row 501 gets id 100501 and iid 1.
    text += fmt::format(R"({{"id":{},"iid":{},"count":3,"name":"物品","tag":"1|2:3|4","level":12,"used":false}})",
                        100000 + i, i % 500);
  }
  text += "]}}";
  return text;
}

void BM_DecodeReplyBody(benchmark::State& state) {
  const std::string json = sampleReply(static_cast<int>(state.range(0)));
  const platform::Bytes key(16, 0x42);
  auto compressed = platform::crypto::deflateZlib(platform::asView(json));
  // Rounds the size up to a multiple of 16, which ECB needs: 100 bytes become 115 / 16 * 16 = 112.
  // A zlib stream marks its own end, so the added zeros are no part of the text.
  compressed.resize((compressed.size() + 15) / 16 * 16, 0);  // whole cipher blocks
  const auto body = *platform::crypto::aes128EcbEncrypt(compressed, key);
  for (auto _ : state) {
    auto plain = platform::crypto::aes128EcbDecrypt(body, key);
    auto inflated = platform::crypto::inflate(*plain, 16u << 20);
    auto value = platform::parseJson(platform::asString(*inflated));
    benchmark::DoNotOptimize(value);
  }
  // Throughput counts the JSON text's bytes, not the smaller compressed body's.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(json.size()));
}
BENCHMARK(BM_DecodeReplyBody)->Arg(10)->Arg(1000);

class Listener final : public platform::Object {
 public:
  void heard(const platform::Notification&) { ++count; }
  long count = 0;
};

void BM_PostNotification(benchmark::State& state) {
  platform::NotificationCenter center;
  std::vector<Ref<Listener>> listeners;
  for (int i = 0; i < state.range(0); ++i) {
    listeners.push_back(make<Listener>());
    // Odd listeners take the name posted below and even ones another, so a post concerns half of
    // them: 1 of 2, or 25 of 50.
    center.addObserver(listeners.back().get(), i % 2 ? "ConnPost_updatePackage" : "ConnPost_other",
                       VX_SEL(Listener::heard));
  }
  for (auto _ : state) center.post("ConnPost_updatePackage");
  // Locals are destroyed in reverse order, the listeners before the center, so they are
  // deregistered while both still exist.
  for (auto& l : listeners) center.removeObserver(l.get());
}
BENCHMARK(BM_PostNotification)->Arg(2)->Arg(50);

void BM_MainQueuePostAndRun(benchmark::State& state) {
  platform::RunLoop loop;
  long ran = 0;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) loop.post([&ran] { ++ran; });
    loop.runOnce();
  }
  benchmark::DoNotOptimize(ran);
  // The 100 must match the inner loop's count, or the rate per posted block is wrong.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 100);
}
BENCHMARK(BM_MainQueuePostAndRun);

}  // namespace
