// The heroes' hot paths.
//
// FormationDragFrame: one frame of the formation grid while a hero is
// dragged over the five open slots of a formation (the bundle's pictures,
// a 960 x 640 stage): the figure moves, the slot under it lights and its
// bonus tip is filled and placed, a slot left goes dark, and the frame is
// drawn. Goals: under 1 ms of the main thread's CPU, under 8 ms a frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "heroes/PhalanxDetail.h"
#include "platform/foundation/Value.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct FormationStage {
  HeadlessStage headless;
  Ref<VxScene> scene;
  fs::path home;
};

FormationStage* formationStage() {
  static FormationStage* made = [] {
    auto* s = new FormationStage{makeHeadlessStage(960, 640), nullptr, {}};
    if (!s->headless.gl) return s;
    std::string pattern = (fs::temp_directory_path() / "bench_heroes_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return s;
    s->home = pattern;
    setenv("VEXGAME_HOME", s->home.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(formationStage()->home, ignored);
    });
    VxFileUtils::sharedFileUtils()->setBundle(fs::path(VX_SOURCE_DIR) / "resources");
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    s->scene = VxScene::node();
    gameui::gameHooks().gameScene = [] { return static_cast<VxNode*>(formationStage()->scene.get()); };
    VxDirector::sharedDirector()->runWithScene(s->scene);
    VxDirector::sharedDirector()->drawScene();
    GameDB& db = *GameDB::shared();
    db.writeDB(platform::Dict{{"1", platform::Dict{{"id", 1}, {"name", "一字阵"}, {"info", "攻守平衡|第二行"}, {"eye", 8}}}},
               "position");
    platform::Dict row{{"level", 1}};
    for (int slot = 1; slot <= 15; ++slot) row["s" + std::to_string(slot)] = "";
    row["s2"] = "STR:12|HIT:1.5";
    row["s5"] = "DEF:5|SPD_P:2|SPD_P:3";
    row["s7"] = "HP:30|ATK:8";
    row["s8"] = "HP:5|CRI:2|MIS:1.5|BOK:2";
    row["s10"] = "ATK:10";
    db.writeDB(platform::Dict{{"1", row}}, "pos_level_1");
    platform::Dict formation{{"id", 5}, {"posId", 1}, {"level", 1}};
    for (int slot = 1; slot <= 15; ++slot) formation["s" + std::to_string(slot)] = 0;
    formation["s8"] = 11;
    GameConfigure::shared().initPlayerData(platform::Dict{
        {"player", platform::Dict{{"id", 7}, {"rid", 11}, {"level", 30}, {"posId", 5}}},
        {"roles", platform::List{platform::Dict{{"id", 1}, {"rid", 11}, {"status", 1}}}},
        {"position", platform::List{formation}}});
    return s;
  }();
  return made->scene ? made : nullptr;
}

void BM_FormationDragFrame(benchmark::State& state) {
  FormationStage* s = formationStage();
  if (!s) {
    state.SkipWithError("no headless GL context");
    return;
  }
  Ref<PhalanxDetail> grid = PhalanxDetail::node();
  grid->setPosition(CGPoint{200, 120});
  s->scene->addChild(grid);
  grid->setPhalanxId(1);
  grid->updateDetailByPhalanxLevel(GameDB::shared()->getPositionLevelInfo(1, 1), 1);
  std::vector<CGPoint> points;
  for (const Ref<PhalanxIcon>& icon : grid->phalanxIconArray()) {
    if (icon->tag() > 0) points.push_back(CGPoint{icon->position().x, icon->position().y + 20});
  }
  if (points.size() != 5) {
    state.SkipWithError("the formation did not open five slots");
    return;
  }
  grid->initSelectedRoleWithRoleId(11, points[0]);
  std::size_t next = 0;
  for (auto _ : state) {
    // A slot and the way to the next one, so that both lighting and leaving
    // happen.
    grid->moveDraggedTo(points[next % points.size()]);
    grid->moveDraggedTo(CGPoint{points[next % points.size()].x + 1, points[next % points.size()].y});
    ++next;
    drawFrame(s->scene.get());
  }
  grid->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_FormationDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
