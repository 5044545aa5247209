// The chapter challenge's map to interactive.
//
// TimeBoxMapToInteractive: the sample world's challenge map (tbox01, map
// 1002 of type 5) loaded from its files, the challenge layer put on the
// stage (its top menu built, the map's places read), the first chapter
// reply of three living enemies applied (figures, gate, arrows, reset
// badge) and one frame drawn, on a 960 x 640 stage over the bundle's
// pictures, the files already in the caches by an untimed first round
// (goal: under 100 ms).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "../MapBenchStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/TimeBox.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnectionRequest.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

namespace {

using platform::Dict;
using platform::List;
using platform::Value;

struct TimeBoxBenchStage : MapBenchStage {
  bool ready = false;
};

TimeBoxBenchStage& timeBoxBenchStage() {
  static TimeBoxBenchStage made = [] {
    TimeBoxBenchStage s;
    if (!openMapBenchStage(s, {"tbox01-a.map", "tbox01-m.map"})) return s;
    GameConfigure::shared().initPlayerData(Dict{
        {"player",
         Dict{{"id", 7}, {"rid", 1}, {"level", 30}, {"chapter", 3}, {"mapId", 1002}, {"pos", "{16, 20}"}}},
        {"iwait", List{}}});
    Dict boxes;
    for (int id = 6; id <= 8; ++id) {
      boxes[std::to_string(id)] = Dict{{"id", id}, {"mid", 625 + id}, {"rid", 1}, {"fids", "1:2|5:4"}};
    }
    GameDB::shared()->writeDB(boxes, "tbox");
    s.ready = true;
    return s;
  }();
  return made;
}

const Value& timeBoxBenchReply() {
  static const Value reply = Value(Dict{{"s", 1},
                                        {"f", "tBoxEnter"},
                                        {"d", Dict{{"maxc", 4},
                                                   {"tbox", Dict{{"chapter", 3},
                                                                 {"tbids", List{6, 7, 8}},
                                                                 {"levels", List{0, 0, 0}},
                                                                 {"isLives", List{1, 1, 1}},
                                                                 {"re1", 2},
                                                                 {"re2", 3}}}}}});
  return reply;
}

// The map loaded, the layer on the stage, the reply applied, a frame drawn.
void timeBoxBenchRound(TimeBoxBenchStage& s) {
  MapManager* map = MapManager::shared();
  if (!map->parent()) GameLayer::shared()->content()->addChild(Ref<VxNode>(map), -1);
  NPCManager::stopAll();
  map->loadMapByMapFile(std::string("tbox01"));
  map->setMapId(TimeBox::kMapId);
  map->setMapType(TimeBox::kMapType);
  map->setStartPoint(CGPoint{16, 20});
  map->setIsLoadMapOver(true);
  RoleManager::shared()->loadPlayer();
  TimeBox* box = TimeBox::share();
  s.scene->addChild(Ref<VxNode>(box), 1);
  box->didrequest(timeBoxBenchReply(), Value());
  drawFrame(s.scene.get());
}

void timeBoxBenchLeave() {
  TimeBox::stopAll();
  RoleManager::stopAll();
  GameConnectionRequest::removeAll();
}

void BM_TimeBoxMapToInteractive(benchmark::State& state) {
  TimeBoxBenchStage& s = timeBoxBenchStage();
  if (!s.ready) {
    state.SkipWithError("no headless GL context or no challenge map files");
    return;
  }
  // One round untimed: the files and pictures are in their caches after it.
  static const bool warm = [&s] {
    timeBoxBenchRound(s);
    timeBoxBenchLeave();
    // The map's tiles live in lists made during the first load: the stage
    // lets go of the map before those lists go at exit.
    std::atexit([] {
      timeBoxBenchLeave();
      GameLayer::stopAll();
      timeBoxBenchStage().scene = nullptr;
    });
    return true;
  }();
  (void)warm;
  for (auto _ : state) {
    timeBoxBenchRound(s);
    state.PauseTiming();
    timeBoxBenchLeave();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TimeBoxMapToInteractive)->Unit(benchmark::kMillisecond);

}  // namespace
