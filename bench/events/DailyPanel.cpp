// The daily activities window.
//
// DailyWindowFourFullTabs: window 19 (the bundle's pictures, a 960 x 640
// stage) built, its activity answer taken, each of its four tabs of eight
// rows (every kind, statuses from the answer, scrolling) built and shown in
// turn, and the frame after the last drawn. Goal: under 50 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "events/DailyPanel.h"
#include "net/GameConnectionRequest.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct DailyBenchStage : BenchSceneStage {};

// Four groups of eight rows over every kind; the player with every function,
// level 30 and a guild.
bool dailyBenchWorld() {
  if (benchScratchHome().empty()) return false;
  // The 32 rows take consecutive places in this list of 17 kinds, wrapping at its end, so each
  // kind turns up at least once. Tab 1 starts at place 8 (kind 21); tab 2 starts at place 16 (kind
  // 34) and its second row wraps to place 0 (kind 1). With fewer rows in total than kinds, some
  // would be left out.
  const int kinds[] = {1, 2, 3, 4, 11, 12, 13, 14, 21, 22, 23, 24, 25, 31, 32, 33, 34};
  Ref<GameDB> db = GameDB::shared();
  if (!db) return false;
  for (int tab = 1; tab <= DailyPanel::kTabCount; ++tab) {
    platform::Dict group;
    for (int k = 0; k < 8; ++k) {
      // Ids run from 100 to 107 in tab 1 and from 400 to 407 in tab 4, so no two tabs share one.
      const int id = tab * 100 + k;
      const int kind = kinds[(tab * 8 + k) % std::size(kinds)];
      // The tip's placeholder goes with the kind: kind 4 has one for an object, the others one for
      // an integer.
      group[std::to_string(id)] = platform::Dict{{"id", id},
                                                 {"subType", kind},
                                                 {"name", "活动" + std::to_string(kind)},
                                                 {"info", "每日活动的说明文字"},
                                                 {"tip", kind == 4 ? "开放 %@" : "剩余%d次"}};
    }
    if (!db->writeDB(group, "daily_" + std::to_string(tab))) return false;
  }
  if (!db->writeDB(platform::Dict{{"bossStart", "43200:a|72000:b"},
                                  {"bossAllyTimes", "1800"},
                                  {"abyssLevel", "20"},
                                  {"ctreeOpen", "12"}},
                   "setting")) {
    return false;
  }
  // The mask 0x7fffffff sets bits 0 to 30 and leaves the sign bit clear, so it stays positive in a
  // 32-bit int.
  GameConfigure::shared().initPlayerData(
      platform::Dict{{"player", platform::Dict{{"id", 7}, {"rid", 1}, {"level", 30}, {"funcs", 0x7fffffff}}},
                     {"ally", platform::Dict{{"id", 3}, {"n", "青云"}}}});
  return true;
}

DailyBenchStage* dailyBenchStage() {
  static DailyBenchStage* made = [] {
    auto* s = new DailyBenchStage{};
    // The tables and the player are in place before the stage opens, and a failure there leaves
    // the scene null, which the accessor reports as null on every call.
    if (!dailyBenchWorld() ||
        !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene))
      return s;
    return s;
  }();
  return made->scene ? made : nullptr;
}

void BM_DailyWindowFourFullTabs(benchmark::State& state) {
  DailyBenchStage* s = dailyBenchStage();
  if (!s) {
    state.SkipWithError("no headless GL context or no scratch home");
    return;
  }
  const platform::Value answer(platform::Dict{{"s", 1},
                                              {"f", "actiInfo"},
                                              {"d", platform::Dict{{"arena", 4},
                                                                   {"wBoss", 1},
                                                                   {"wBossSecs", 50000},
                                                                   {"cat", 2},
                                                                   {"grave", 1},
                                                                   {"allyFight", 1},
                                                                   {"allyBoss", 0},
                                                                   {"allyBossTime", "3-8-5"},
                                                                   {"fish", 3},
                                                                   {"ctreenum", 5}}}});
  for (auto _ : state) {
    Ref<DailyPanel> panel = DailyPanel::node();
    panel->setWindowType(DailyPanel::kWindowType);
    s->scene->addChild(panel, 10);
    // The answer is handed straight to the handler, so no network time is measured.
    panel->didActionInfo(answer, platform::Value());
    // Starts at 2 because the steps above already build the first tab; the check below expects its
    // eight rows too.
    for (int tab = 2; tab <= DailyPanel::kTabCount; ++tab) panel->showWithType(tab);
    // One frame is drawn for the whole pass, so tabs 1 to 3 add their building but no drawing to
    // the time.
    drawFrame(s->scene.get());
    state.PauseTiming();
    for (int tab = 1; tab <= DailyPanel::kTabCount; ++tab) {
      // The 8 must match the rows per group written by dailyBenchWorld. As the check follows the
      // last tab, it also needs the earlier tabs to keep their rows once another is shown.
      if (panel->rows(tab).size() != 8) {
        state.SkipWithError("the window did not build its four tabs");
        break;
      }
    }
    panel->removeFromParentAndCleanup(true);
    panel = nullptr;
    // Requests still queued are dropped outside the timing, so they don't pile up from one
    // iteration to the next.
    GameConnectionRequest::removeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_DailyWindowFourFullTabs)->Unit(benchmark::kMillisecond);

}  // namespace
