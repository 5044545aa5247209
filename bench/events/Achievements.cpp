// The achievements.
//
// AchievementRowsToFirstFrame: the achievement view (the bundle's pictures,
// a 960 x 640 stage) made, the store's reply of 300 daily achievements
// (half reached, with progress) taken, the 300 rows built and laid out and
// the first frame drawn. Goal: under 100 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "events/SuccessView.h"
#include "net/GameConnectionRequest.h"

namespace {

namespace fs = std::filesystem;

constexpr int kAchievementBenchRows = 300;

struct AchievementBenchStage : BenchSceneStage {};

// The stage is built on the first call and kept until the process ends. A failed setup is kept
// too: the initializer then returns a stage without a scene, so this and every later call give
// null and nothing is tried again.
AchievementBenchStage* achievementBenchStage() {
  static AchievementBenchStage* made = [] {
    auto* s = new AchievementBenchStage{};
    // The scratch home comes first in the test, so without one neither the stage is opened nor the
    // table below written.
    if (benchScratchHome().empty() || !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), nullptr))
      return s;
    platform::Dict rows;
    for (int id = 1; id <= kAchievementBenchRows; ++id) {
      rows[std::to_string(id)] = platform::Dict{{"name", "成就" + std::to_string(id)},
                                                {"info", "完成第" + std::to_string(id) + "件事"}};
    }
    GameDB::shared()->writeDB(rows, "achi_day");
    return s;
  }();
  return made->scene ? made : nullptr;
}

platform::Value achievementBenchReply() {
  platform::Dict day;
  for (int id = 1; id <= kAchievementBenchRows; ++id) {
    // Odd ids get "s" 1, which makes 150 of the 300, and "c" runs from 0 to 4 against an "n" of 4:
    // id 7 gives c 2 and s 1, id 10 gives c 0 and s 0.
    day[std::to_string(id)] = platform::Dict{{"c", id % 5}, {"n", 4}, {"s", id % 2}};
  }
  return platform::Value(
      platform::Dict{{"s", 1}, {"f", "achiEnter"}, {"d", platform::Dict{{"day", std::move(day)}}}});
}

void BM_AchievementRowsToFirstFrame(benchmark::State& state) {
  AchievementBenchStage* s = achievementBenchStage();
  if (!s) {
    state.SkipWithError("no headless GL context or no scratch home");
    return;
  }
  const platform::Value reply = achievementBenchReply();
  for (auto _ : state) {
    Ref<SuccessView> view = SuccessView::viewWithDimension(700, 440);
    // The view exists before the reply reaches the shared helper, and joins the scene only
    // afterwards, so the frame drawn is its first.
    SuccessHelper::shared().endAchiEnter(reply, platform::Value());
    s->scene->addChild(view, 10);
    drawFrame(s->scene.get());
    state.PauseTiming();
    VxNode* panel = view->getChildByTag(SuccessView::kPanelTag);
    if (!panel ||
        SuccessHelper::shared().getSuccessesInfo(SuccessHelper::kDaily).size() != kAchievementBenchRows) {
      state.SkipWithError("the view did not draw the rows");
      // Leaving here also skips ResumeTiming, which the library forbids after SkipWithError.
      break;
    }
    // The scene outlives the iteration, so the view must be detached as well as released, or the
    // next frame would draw it again.
    view->removeFromParentAndCleanup(true);
    view = nullptr;
    GameConnectionRequest::removeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_AchievementRowsToFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
