// The fish exchange window (window 23) to its first frame: 200 fish stacks
// of a 5,000-row item table, the window made, entered (the stacks read and
// sorted, the 204 cells of 17 pages built) and the frame drawn, at 960 x 640
// over the bundle's pictures. Goal: under 100 ms. The item table is the data
// store's own record, borrowed for the whole read: the counter table_copies
// stays 0 (the record's holders before and after the window are the same).
// Measured (bench preset, llvmpipe, the machine shared with other builds at a
// load of about 11-14): 42 ms of wall time, 17 ms of CPU, table_copies 0.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "minigames/FishReward.h"
#include "net/GameConnectionRequest.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct FishRewardBenchStage : BenchSceneStage {
  fs::path home;
};

FishRewardBenchStage* fishRewardBenchStage() {
  static FishRewardBenchStage* made = [] {
    auto* s = new FishRewardBenchStage{};
    s->home = benchScratchHome();
    if (s->home.empty() ||
        !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene))
      return s;
    // 5,000 item rows, one in ten a fish of item type 4.
    platform::Dict items;
    for (int id = 1; id <= 5000; ++id) {
      items[std::to_string(id)] = platform::Dict{{"id", id},
                                                 {"name", "物品" + std::to_string(id)},
                                                 {"type", id % 10 == 0 ? 4 : 1},
                                                 {"quality", id % 5}};
    }
    GameDB::shared()->writeDB(items, "item");
    // 200 stacks of fish.
    platform::List stacks;
    for (int n = 1; n <= 200; ++n)
      stacks.push_back(platform::Dict{{"id", n}, {"iid", 10 * n}, {"count", 1 + n % 7}});
    GameConfigure::shared().initPlayerData(platform::Dict{
        {"player", platform::Dict{{"id", 7}, {"level", 30}}},
        {"ilist",
         platform::Dict{{"item", stacks}, {"equip", platform::List()}, {"fate", platform::List()}}}});
    return s;
  }();
  return made->scene ? made : nullptr;
}

void BM_FishRewardFirstFrame(benchmark::State& state) {
  FishRewardBenchStage* s = fishRewardBenchStage();
  if (!readyOrSkip(state, s)) return;
  const GameRecord table = GameDB::shared()->readDB("item");
  if (!table) {
    state.SkipWithError("no item table");
    return;
  }
  const long holders = table.use_count();
  long copies = 0;
  for (auto _ : state) {
    Ref<FishReward> window = FishReward::node();
    window->setWindowType(FishReward::kWindowType);
    window->setPosition(CGPoint{480, 320});
    s->scene->addChild(window, 10);
    drawFrame(s->scene.get());
    state.PauseTiming();
    if (window->fishItems().size() != 200) {
      state.SkipWithError("the window did not list 200 stacks");
      break;
    }
    if (GameDB::shared()->readDB("item") != table) ++copies;
    window->removeFromParentAndCleanup(true);
    window = nullptr;
    GameConnectionRequest::removeAll();
    if (table.use_count() != holders) ++copies;
    state.ResumeTiming();
  }
  state.counters["table_copies"] = static_cast<double>(copies);
}
BENCHMARK(BM_FishRewardFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
