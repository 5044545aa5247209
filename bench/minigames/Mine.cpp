// The mine to interactive.
//
// MineToInteractive: the sample world's mine (mine01, map 1001 of type 4)
// loaded from its files, the map check that puts the mining layer on the HUD
// (its back and rules buttons, prices, money, collect buttons and batch
// toggle built, the bar's settings read) and one frame drawn, on a 960 x 640
// stage over the bundle's pictures, the files already in the caches by an
// untimed first round (goal: under 100 ms). Leaving the mine purges the
// images nothing holds; the benchmark holds the mine's own pictures so that
// every round finds them cached, as a player coming back soon would.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../MapBenchStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxFileUtils.h"
#include "hud/GameUI.h"
#include "minigames/MiningManager.h"
#include "net/GameConnectionRequest.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

namespace {

using platform::Dict;

struct MineBenchStage : MapBenchStage {
  std::vector<Ref<VxSprite>> heldPictures;
  bool ready = false;
};

MineBenchStage& mineBenchStage() {
  static MineBenchStage made = [] {
    MineBenchStage s;
    if (!openMapBenchStage(s, {"mine01-a.map", "mine01-m.map"})) return s;
    GameConfigure::shared().initPlayerData(Dict{{"player", Dict{{"id", 7},
                                                                {"rid", 1},
                                                                {"level", 30},
                                                                {"vip", 5},
                                                                {"coin1", 100000},
                                                                {"coin2", 500},
                                                                {"coin3", 20},
                                                                {"mapId", MiningManager::kMiningMapId},
                                                                {"pos", "{20, 13}"}}}});
    GameDB::shared()->writeDB(Dict{{"mineEnterLevel", "15"},
                                   {"mineBatchVip", "3"},
                                   {"miningCost", "3500|20"},
                                   {"miningRatio", "5|3|2"},
                                   {"miningRange", "20|80"},
                                   {"miningLength", "20|15|10|5"},
                                   {"miningCooling", "5"}},
                              "setting");
    for (const char* picture :
         {"images/ui/button/bt_backmap.png", "images/ui/panel/p36.png", "images/ui/panel/pMining.png",
          "images/ui/button/bt_gether1_1.png", "images/ui/button/bt_gether1_2.png",
          "images/ui/button/bt_gether2_1.png", "images/ui/button/bt_gether2_2.png",
          "images/ui/button/bt_gether10_1.png", "images/ui/button/bt_gether10_2.png",
          "images/ui/button/bt_gether20_1.png", "images/ui/button/bt_gether20_2.png",
          "images/ui/button/bt_toggle01.png", "images/ui/button/bt_toggle02.png"}) {
      if (Ref<VxSprite> held = VxSprite::spriteWithFile(picture)) s.heldPictures.push_back(held);
    }
    s.scene->addChild(Ref<VxNode>(GameUI::shared()), 10);
    s.ready = true;
    return s;
  }();
  return made;
}

// The map loaded, the map check run, a frame drawn.
void mineBenchRound(MineBenchStage& s) {
  MapManager* map = MapManager::shared();
  if (!map->parent()) GameLayer::shared()->content()->addChild(Ref<VxNode>(map), -1);
  NPCManager::stopAll();
  map->loadMapByMapFile(std::string("mine01"));
  map->setMapId(MiningManager::kMiningMapId);
  map->setMapType(MiningManager::kMapType);
  map->setStartPoint(CGPoint{20, 13});
  map->setIsLoadMapOver(true);
  RoleManager::shared()->loadPlayer();
  MiningManager::checkStatus();
  drawFrame(s.scene.get());
}

void mineBenchLeave() {
  MiningManager::stopAll();
  RoleManager::stopAll();
  GameConnectionRequest::removeAll();
}

void BM_MineToInteractive(benchmark::State& state) {
  MineBenchStage& s = mineBenchStage();
  if (!s.ready) {
    state.SkipWithError("no headless GL context or no mine map files");
    return;
  }
  // One round untimed: the files and pictures are in their caches after it.
  static const bool warm = [&s] {
    mineBenchRound(s);
    const bool up = MiningManager::existing() && MiningManager::existing()->parent();
    mineBenchLeave();
    std::atexit([] {
      mineBenchLeave();
      GameUI::stopAll();
      GameLayer::stopAll();
      mineBenchStage().heldPictures.clear();
      mineBenchStage().scene = nullptr;
    });
    return up;
  }();
  if (!warm) {
    state.SkipWithError("the mine's layer did not come up");
    return;
  }
  for (auto _ : state) {
    mineBenchRound(s);
    state.PauseTiming();
    mineBenchLeave();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MineToInteractive)->Unit(benchmark::kMillisecond);

}  // namespace
