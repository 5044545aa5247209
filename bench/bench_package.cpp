// Merging a package delta into the player record, the reward list a reply
// handler builds from it first, and the "init" push that brings the record: a bag of 500 entries (equipment, item
// stacks, fates, mounts, jewels) with 20 heroes, and a delta of 10 entries
// (new totals, changed and new stacks, new equipment, a fate, a deletion).

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "ScratchHome.h"
#include "data/GameConfigure.h"
#include "net/GameConnectionRequest.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/Value.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

// The record of a player whose bag holds `equipment` + `items` + `fates` +
// `cars` + `jewels` entries.
Dict sampleRecord(int equipment, int items, int fates, int cars, int jewels) {
  Dict player;
  for (const auto& [key, value] : {std::pair{"id", 5},
                                   {"level", 42},
                                   {"exp", 123456},
                                   {"coin1", 880000},
                                   {"coin2", 1200},
                                   {"coin3", 300},
                                   {"train", 4000},
                                   {"vip", 3}}) {
    player[key] = value;
  }
  player["name"] = "player";
  List roles;
  for (int i = 1; i <= 20; ++i) {
    roles.emplace_back(Dict{{"id", i},
                            {"rid", 40 + i},
                            {"status", i <= 5 ? 1 : 0},
                            {"armLevel", 3},
                            {"eq1", i},
                            {"eq2", 0},
                            {"fate1", 0},
                            {"quality", 2}});
  }
  const auto list = [](int count, auto entry) {
    List out;
    for (int i = 1; i <= count; ++i) out.emplace_back(entry(i));
    return out;
  };
  Dict ilist;
  ilist["equip"] = list(equipment, [](int i) {
    return Dict{{"id", i},         {"eid", 1000 + i % 60},
                {"level", i % 30}, {"used", i <= 20 ? 1 : 0},
                {"isTrade", 1},    {"gem", ""}};
  });
  ilist["item"] = list(items, [](int i) {
    return Dict{{"id", i}, {"iid", 2000 + i % 90}, {"count", 1 + i % 99}, {"isTrade", i % 2}};
  });
  ilist["fate"] = list(fates, [](int i) {
    return Dict{{"id", i},      {"pid", 5},  {"fid", 300 + i % 20}, {"level", 1 + i % 10},
                {"exp", i * 7}, {"used", 0}, {"isTrade", 0}};
  });
  ilist["car"] = list(cars, [](int i) { return Dict{{"id", i}, {"cid", 400 + i}}; });
  ilist["gem"] = list(jewels, [](int i) {
    return Dict{{"id", i}, {"gid", 500 + i % 12}, {"level", 1 + i % 5}, {"used", 0}, {"isTrade", 1}};
  });
  Dict record;
  record["player"] = std::move(player);
  record["roles"] = std::move(roles);
  record["ilist"] = std::move(ilist);
  record["iwait"] = List{Dict{{"id", 1}, {"pid", 5}, {"type", 4}, {"items", "[]"}}};
  return record;
}

// 10 entries: two totals, four item stacks (two changed, two new), two new
// pieces of equipment, a levelled fate and a deleted stack.
Value sampleDelta() {
  return *platform::parseJson(R"({
    "coin1": 879000, "exp": 124000,
    "item": [{"id": 3, "iid": 2003, "count": 1, "isTrade": 1}, {"id": 9, "iid": 2009, "count": 2, "isTrade": 1},
             {"id": 9001, "iid": 2050, "count": 5, "isTrade": 0}, {"id": 9002, "iid": 2051, "count": 1, "isTrade": 0}],
    "equip": [{"id": 9001, "eid": 1010, "level": 0, "used": 0, "isTrade": 1, "gem": ""},
              {"id": 9002, "eid": 1011, "level": 0, "used": 0, "isTrade": 1, "gem": ""}],
    "fate": [{"id": 4, "pid": 5, "fid": 304, "level": 6, "exp": 90, "used": 0, "isTrade": 0}],
    "delIids": [12]
  })");
}

Ref<GameConfigure> storeWithBag() {
  Ref<GameConfigure> store = make<GameConfigure>();
  store->initPlayerData(sampleRecord(200, 200, 60, 10, 30));
  return store;
}

// The delta is merged again and again: its upserts replace the same entries
// and its deletion finds nothing after the first pass, so every pass merges
// into a bag of the same size.
void BM_UpdatePackage(benchmark::State& state) {
  Ref<GameConfigure> store = storeWithBag();
  const Value delta = sampleDelta();
  for (auto _ : state) store->updatePackage(delta);
  state.counters["bag"] = static_cast<double>(
      store->getPlayerEquipmentList().size() + store->getPlayerItemList().size() +
      store->getPlayerFateList().size() + store->getPlayerCarList().size() + store->getPlayerJewels().size());
}
BENCHMARK(BM_UpdatePackage)->Unit(benchmark::kMicrosecond);

// A fate put on a hero and taken off again: each edits the heroes and the
// fates and leaves the other lists of the bag as they are.
void BM_FateOnAndOff(benchmark::State& state) {
  Ref<GameConfigure> store = storeWithBag();
  for (auto _ : state) {
    store->wearFate(7, 2, 3);
    store->tackOffFate(7, 2, 3);
  }
}
BENCHMARK(BM_FateOnAndOff)->Unit(benchmark::kMicrosecond);

// What a reply handler builds before it merges: the reward list (no static
// rows, so the bag kinds are counted but not named) and the item changes.
void BM_RewardListAndItemChanges(benchmark::State& state) {
  Ref<GameConfigure> store = storeWithBag();
  const Value delta = sampleDelta();
  for (auto _ : state) {
    benchmark::DoNotOptimize(store->getPackageAddData(delta));
    benchmark::DoNotOptimize(store->getItemUpdateData(delta));
  }
}
BENCHMARK(BM_RewardListAndItemChanges)->Unit(benchmark::kMicrosecond);

// The "init" push of such a player as it arrives (compressed, padded and
// enciphered under the reply key), decoded and taken as the player record.
void BM_InitReplyDecodeAndStore(benchmark::State& state) {
  const std::string json = platform::toJson(Value(Dict{
      {"s", 1}, {"f", "init"}, {"d", sampleRecord(200, 200, 60, 10, 30)}}));
  platform::Bytes body = platform::crypto::deflateZlib(platform::asView(json));
  body.resize((body.size() + 15) / 16 * 16, 0);
  const std::string key = "a1b2c3d4e5f60718";
  const platform::Bytes enciphered = *platform::crypto::aes128EcbEncrypt(body, platform::asView(key));
  Ref<GameConfigure> store = make<GameConfigure>();
  for (auto _ : state) {
    const Value reply = GameConnectionRequest::decodeReply(enciphered);
    store->initPlayerData(platform::dictValue(platform::get(reply, "d")));
  }
  state.counters["json_bytes"] = static_cast<double>(json.size());
  state.counters["wire_bytes"] = static_cast<double>(enciphered.size());
}
BENCHMARK(BM_InitReplyDecodeAndStore)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The store keeps its account bookkeeping in the user defaults: a scratch home.
  if (benchScratchHome().empty()) return 1;

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  return 0;
}
