// The bite game over a map, on a headless GL context at 960 x 640 with the
// bundle's pictures.
//
// FishRingFrame: one frame of the ring game: the sample town (its display
// map's tiles drawn) on the world layer with four rods at its spots (one of them in its waiting loop), the
// overlay's dim layer, turning plate, centre, target ring, moving ring and
// highlight, the ring's action sequence stepped at 60 Hz. Goal: under 1 ms of
// the main thread's CPU a frame, under 8 ms a frame on llvmpipe. Measured
// (bench preset, llvmpipe, this machine shared with other builds, load
// 12-14): 0.33-0.35 ms of CPU, 4.9-7.7 ms of wall time.
//
// FishTapToGrade: a touch handed to the view while the ring runs, and the
// grade it gives. The tap is judged as it is dispatched, against the scale
// of the frame on screen: the counter "frames_late" (frames stepped between
// the touch and the grade) stays 0. Goal: the grade before the next frame.
// Measured: 5-10 us from the touch to the grade, frames_late 0.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "MapBenchStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/support/VxFileUtils.h"
#include "minigames/FishAction.h"
#include "minigames/FishGear.h"
#include "platform/app/Touch.h"
#include "platform/foundation/Random.h"
#include "platform/image/PngCodec.h"
#include "tools/world-maps/WorldMaps.h"
#include "ui/GameHooks.h"
#include "world/GameLayer.h"
#include "world/MapCipher.h"
#include "world/MapManager.h"

namespace {

namespace fs = std::filesystem;

struct FishBenchStage {
  HeadlessStage headless;
  Ref<VxScene> scene;
  fs::path folder;
};

// Counts the grades handed back.
class FishBenchReceiver : public platform::Object {
 public:
  void graded(const std::string& /*grade*/) { ++grades; }
  int grades = 0;
};

void fishBenchWrite(const fs::path& path, const platform::Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The sample town as the stand-in serves it: its logic map, its display map
// and the display's tile pictures.
void fishBenchWriteMaps(const fs::path& folder) {
  const worldmaps::MapFiles files = worldmaps::buildMapFiles(worldmaps::townDesign());
  const fs::path maps = folder / "gmaps";
  for (const auto& picture : files.pictures) {
    fs::create_directories((maps / picture.name).parent_path());
    platform::writePng(maps / picture.name, picture.rgba.data(), picture.width, picture.height,
                       static_cast<std::size_t>(picture.width) * 4);
  }
  const std::pair<const char*, const worldmaps::TmxMap*> outputs[] = {{"fishbench-a.map", &files.logic},
                                                                      {"fishbench-m.map", &files.display}};
  for (const auto& [name, map] : outputs) {
    fishBenchWrite(maps / name, worldmap::encodeMapFile(platform::asView(worldmaps::writeTmx(*map)),
                                                        kGameDefaultMapPassPhrase));
  }
}

FishBenchStage* fishBenchStage() {
  static FishBenchStage* made = [] {
    auto* s = new FishBenchStage{headlessStage(960, 640), nullptr, {}};
    if (!s->headless.gl) return s;
    s->folder = benchBundleHome();
    if (s->folder.empty()) return s;
    fishBenchWriteMaps(s->folder);
    VxFileUtils::sharedFileUtils()->setBundle(s->folder);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    s->scene = VxScene::node();
    GameDB::shared()->writeDB(platform::Dict{{FishAction::kSettingKey, "0:8:1"}}, "setting");
    GameConfigure::shared().initPlayerData(
        platform::Dict{{"player", platform::Dict{{"id", 1}, {"rid", 1}, {"name", "Own"}, {"vip", 0}}}});
    return s;
  }();
  if (!made->scene) return nullptr;
  // Another area's benchmark in this program may have run its scene first.
  gameui::gameHooks().gameScene = [] { return static_cast<VxNode*>(fishBenchStage()->scene.get()); };
  if (VxDirector::sharedDirector()->runningScene() != made->scene.get()) {
    runBenchScene(made->scene);
  }
  return made;
}

// The town on the world layer, the rods at four spots (the second one
// waiting) and the overlay up.
Ref<FishGear> fishBenchGround(FishBenchStage* s, FishBenchReceiver* receiver) {
  GameLayer* layer = GameLayer::shared();
  if (!layer->parent()) s->scene->addChild(Ref<VxNode>(layer), 0);
  MapManager* map = MapManager::shared();
  if (!map->parent()) layer->content()->addChild(Ref<VxNode>(map), -1);
  map->loadMapByMapFile(std::string("fishbench"));
  map->setMapId(1003);
  map->setMapType(3);
  map->setIsLoadMapOver(true);
  Ref<FishGear> gear = FishGear::node();
  gear->setPoints({CGRect{{400, 300}, {40, 40}}, CGRect{{600, 320}, {40, 40}}, CGRect{{800, 280}, {40, 40}},
                   CGRect{{1000, 340}, {40, 40}}});
  gear->showStart(1);
  for (int frame = 0; frame < 90; ++frame) VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
  platform::Random::shared().seed(3);
  FishAction::show(receiver, VX_SEL(FishBenchReceiver::graded));
  return gear;
}

void fishBenchLeave(FishGear* gear) {
  FishAction::stopAll();
  if (gear) gear->removeAll();
  GameLayer::stopAll();
  MapManager::stopAll();
}

void BM_FishRingFrame(benchmark::State& state) {
  FishBenchStage* s = fishBenchStage();
  if (!readyOrSkip(state, s)) return;
  const Ref<FishBenchReceiver> receiver = platform::make<FishBenchReceiver>();
  const Ref<FishGear> gear = fishBenchGround(s, receiver.get());
  MapManager* map = MapManager::shared();
  if (!FishAction::checkFishing() || gear->fishGears().size() != 4 || !map->maper() || !map->tiled()) {
    state.SkipWithError("the ring game did not show over the map");
    fishBenchLeave(gear.get());
    return;
  }
  for (auto _ : state) {
    VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
    drawFrame(s->scene.get());
  }
  fishBenchLeave(gear.get());
}
BENCHMARK(BM_FishRingFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_FishTapToGrade(benchmark::State& state) {
  FishBenchStage* s = fishBenchStage();
  if (!readyOrSkip(state, s)) return;
  const Ref<FishBenchReceiver> receiver = platform::make<FishBenchReceiver>();
  const Ref<FishGear> gear = fishBenchGround(s, receiver.get());
  VxGLView* view = s->headless.view.get();
  platform::Touch touch;
  touch.id = 1;
  touch.location = touch.previousLocation = {480, 320};
  int late = 0;
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FishAction::show(receiver.get(), VX_SEL(FishBenchReceiver::graded));
    for (int i = 0; i < 1 + frame++ % 120; ++i) VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
    const int before = receiver->grades;
    state.ResumeTiming();
    touch.phase = platform::TouchPhase::Began;
    view->touches(platform::TouchPhase::Began, {touch});
    touch.phase = platform::TouchPhase::Ended;
    view->touches(platform::TouchPhase::Ended, {touch});
    if (receiver->grades == before) ++late;
  }
  state.counters["frames_late"] = late;
  fishBenchLeave(gear.get());
}
BENCHMARK(BM_FishTapToGrade)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
