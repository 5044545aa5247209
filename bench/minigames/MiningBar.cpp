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
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/support/VxFileUtils.h"
#include "minigames/MiningScrollTouch.h"
#include "platform/app/Touch.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"

namespace {

namespace fs = std::filesystem;

struct MiningBarBenchStage {
  HeadlessStage stage;
  Ref<VxScene> scene;
  Ref<VxLayer> host;
  Ref<MiningScrollTouch> bar;
  MiningTapSettings settings;
  fs::path home;
  bool ready = false;
};

MiningBarBenchStage& miningBarBenchStage() {
  static MiningBarBenchStage made = [] {
    MiningBarBenchStage s;
    std::string pattern = (fs::temp_directory_path() / "bench_miningbar_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return s;
    s.home = pattern;
    setenv("VEXGAME_HOME", s.home.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(miningBarBenchStage().home, ignored);
    });
    s.stage = makeHeadlessStage(960, 640);
    if (!s.stage.gl) return s;
    const fs::path source = fs::path(vxbench::buildpaths::kSourceDir);
    std::error_code error;
    fs::copy(source / "resources" / "images", s.home / "images", fs::copy_options::recursive, error);
    fs::create_directories(s.home / "gmaps", error);
    for (const char* file : {"town01-a.map", "town01-m.map"}) {
      fs::copy_file(source / "tools" / "standin" / "resources" / "gmaps" / file, s.home / "gmaps" / file,
                    fs::copy_options::overwrite_existing, error);
      if (error) return s;
    }
    VxFileUtils::sharedFileUtils()->setBundle(s.home);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    s.scene = VxScene::node();
    // Another area's benchmark in this program may have run its scene first.
    if (VxDirector::sharedDirector()->runningScene()) {
      VxDirector::sharedDirector()->replaceScene(s.scene);
    } else {
      VxDirector::sharedDirector()->runWithScene(s.scene);
    }
    VxDirector::sharedDirector()->drawScene();
    s.scene->addChild(Ref<VxNode>(GameLayer::shared()), 0);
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
    std::atexit([] {
      MiningBarBenchStage& stage = miningBarBenchStage();
      if (stage.bar) stage.bar->cancel();
      stage.bar = nullptr;
      stage.host = nullptr;
      GameLayer::stopAll();
      MapManager::stopAll();
      stage.scene = nullptr;
    });
    s.ready = true;
    return s;
  }();
  return made;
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
