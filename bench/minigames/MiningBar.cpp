// The mine's tap bar.
//
// MiningBarFrame: one frame of a batch dig's bar (fill, pointer, window,
// counter, info panel, tap marks) over the sample world's town map on a 960 x
// 640 stage: the scheduler advanced 1/60 s and the scene drawn and finished
// (goals: CPU under 1 ms, the frame under 8 ms on the software GL). A new
// dig starts whenever the last one ends.
//
// MiningBarTapToGrade: a touch sent through the view to the tap catcher,
// judged and counted in the same call, before the next frame.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "../MapBenchStage.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/support/VxFileUtils.h"
#include "minigames/MiningScrollTouch.h"
#include "platform/app/Touch.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"

namespace {

struct MiningBarBenchStage : MapBenchStage {
  Ref<VxLayer> host;
  Ref<MiningScrollTouch> bar;
  MiningTapSettings settings;
  bool ready = false;
};

MiningBarBenchStage& miningBarBenchStage() {
  static MiningBarBenchStage made = [] {
    MiningBarBenchStage s;
    if (!openMapBenchStage(s, {"town01-a.map", "town01-m.map"})) return s;
    MapManager* map = MapManager::shared();
    if (!map->parent()) GameLayer::shared()->content()->addChild(Ref<VxNode>(map), -1);
    NPCManager::stopAll();
    map->loadMapByMapFile(std::string("town01"));
    map->setIsLoadMapOver(true);
    s.host = VxLayer::node();
    s.scene->addChild(s.host, 10);
    s.settings = MiningTapSettings::fromSettings(platform::Dict{{"miningRatio", "5|3|2"},
                                                                {"miningRange", "20|80"},
                                                                {"miningLength", "20|15|10|5"},
                                                                {"miningCooling", "0"}});
    s.ready = true;
    return s;
  }();
  return made;
}

// The stage lets go of the bar and the map before the program's statics go;
// registered after the stage is made, so that it runs before the stage's
// own destruction.
void miningBarBenchCleanUpAtExit() {
  static const bool registered = [] {
    std::atexit([] {
      MiningBarBenchStage& stage = miningBarBenchStage();
      if (stage.bar) stage.bar->cancel();
      stage.bar = nullptr;
      stage.host = nullptr;
      GameLayer::stopAll();
      stage.scene = nullptr;
    });
    return true;
  }();
  (void)registered;
}

// A batch dig running on the stage.
void miningBarBenchKeepDigging(MiningBarBenchStage& s) {
  if (s.bar && s.bar->isShowLoading()) return;
  s.bar = MiningScrollTouch::node();
  s.bar->start(s.host.get(), 21, s.settings, CGPoint{480, 300}, {});
}

void BM_MiningBarFrame(benchmark::State& state) {
  MiningBarBenchStage& s = miningBarBenchStage();
  if (!s.ready) {
    state.SkipWithError("no headless GL context or no town map files");
    return;
  }
  miningBarBenchCleanUpAtExit();
  VxScheduler* scheduler = VxDirector::sharedDirector()->scheduler();
  for (auto _ : state) {
    state.PauseTiming();
    miningBarBenchKeepDigging(s);
    state.ResumeTiming();
    scheduler->update(1.0f / 60);
    drawFrame(s.scene.get());
  }
}
BENCHMARK(BM_MiningBarFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

void BM_MiningBarTapToGrade(benchmark::State& state) {
  MiningBarBenchStage& s = miningBarBenchStage();
  if (!s.ready) {
    state.SkipWithError("no headless GL context or no town map files");
    return;
  }
  miningBarBenchCleanUpAtExit();
  VxScheduler* scheduler = VxDirector::sharedDirector()->scheduler();
  platform::Touch touch;
  touch.id = 1;
  touch.location = touch.previousLocation = {100, 100};
  for (auto _ : state) {
    state.PauseTiming();
    // A fresh dig, a little way into the bar, between the taps.
    if (s.bar) s.bar->cancel();
    s.bar = nullptr;
    miningBarBenchKeepDigging(s);
    scheduler->update(0.5f);
    const std::int32_t before = s.bar->rules().tapRemain();
    state.ResumeTiming();
    touch.phase = platform::TouchPhase::Began;
    s.stage.view->touches(platform::TouchPhase::Began, {touch});
    if (s.bar->rules().tapRemain() != before - 1) state.SkipWithError("the tap was not counted at once");
    state.PauseTiming();
    touch.phase = platform::TouchPhase::Ended;
    s.stage.view->touches(platform::TouchPhase::Ended, {touch});
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MiningBarTapToGrade)->Unit(benchmark::kMicrosecond);

}  // namespace
