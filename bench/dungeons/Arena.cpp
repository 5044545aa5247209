// The arena window.
//
// ArenaEntryToFirstFrame: the arena layer (the bundle's pictures, a 960 x 640
// stage) built, its entry reply of 10 rival cards and a 30-line log drawn
// (rich texts, portraits, level digits) and the first frame after it drawn.
// Goal: under 30 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "dungeons/Arena.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnectionRequest.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

// Times the arena screen from construction to its first drawn frame. One stage is built on first
// use and kept for all rounds, while each round makes its own arena layer and hands it a canned
// reply directly, so no server takes part. Checking the result and taking the layer down happen
// with the clock paused, which leaves the scene ready for the next round.
struct ArenaBenchStage : BenchSceneStage {};

// The static initialiser runs once, so a failed opening is remembered and later calls get null
// again instead of a retry.
ArenaBenchStage* arenaBenchStage() {
  static ArenaBenchStage* made = [] {
    auto* s = new ArenaBenchStage{};
    if (!openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene)) return s;
    return s;
  }();
  return made->scene ? made : nullptr;
}

// An entry reply of 10 rivals and 30 log lines.
platform::Value arenaBenchEntry() {
  platform::List rivals;
  for (int i = 0; i < 10; ++i) {
    // The rid value cycles through 1 to 4, so i = 4 gives 1 again, while CBE climbs from 3000 to
    // 3333 at i = 9.
    rivals.push_back(platform::Dict{{"rid", 1 + i % 4},
                                    {"pid", 100 + i},
                                    {"rk", 20 + i},
                                    {"n", "对手" + std::to_string(i)},
                                    {"CBE", 3000 + 37 * i},
                                    {"level", 20 + i}});
  }
  platform::List logs;
  for (int i = 0; i < 30; ++i) {
    // Entries are 600 apart in ct, oldest first; the last, i = 29, has 1700017400 and t = 2.
    logs.push_back(platform::Dict{{"ct", 1700000000 + 600 * i},
                                  {"n", "玩家" + std::to_string(i)},
                                  {"t", 1 + i % 4},
                                  {"fid", 900 + i},
                                  {"rk", 10 + i}});
  }
  return platform::Value(platform::Dict{{"s", 1},
                                        {"f", "arenaEnter"},
                                        {"d", platform::Dict{{"rk", 25},
                                                             {"c", 5},
                                                             {"coin1", platform::List{2000, 500}},
                                                             {"train", platform::List{120, 30}},
                                                             {"rivals", std::move(rivals)},
                                                             {"logs", std::move(logs)}}}});
}

void BM_ArenaEntryToFirstFrame(benchmark::State& state) {
  ArenaBenchStage* s = arenaBenchStage();
  if (!readyOrSkip(state, s)) return;
  // Built once before the loop, so that making the reply is not timed.
  const platform::Value entry = arenaBenchEntry();
  for (auto _ : state) {
    Ref<Arena> arena = Arena::node();
    s->scene->addChild(arena, 10);
    arena->requestConnection(entry, platform::Value());
    drawFrame(s->scene.get());
    state.PauseTiming();
    if (arena->cards().size() != 10 || arena->logLines().size() != 30) {
      state.SkipWithError("the arena did not draw the entry");
      break;
    }
    // The layer leaves the scene and the local reference is dropped before timing resumes;
    // otherwise the release would count towards the next round and old layers would pile up under
    // the new one.
    arena->removeFromParentAndCleanup(true);
    arena = nullptr;
    GameConnectionRequest::removeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ArenaEntryToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
