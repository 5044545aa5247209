// The guild list's paging.
//
// GuildListPageAfterRows: a page of 6 guilds appended to a list that holds
// 120 already (the bundle's pictures, a 960 x 640 stage), its rows and
// buttons made and the next frame drawn. Goal: under 4 ms of the main
// thread's CPU. The rows already shown are not touched again, and the list
// draws only the rows inside its view: a page costs its own six rows
// whatever the list holds. Measured (bench preset, llvmpipe, the machine
// shared with other builds at a load of about 8.5): 3.7-4.2 ms of CPU, 8-9
// ms of wall time; most of it renders the thirty row texts (shadowed
// labels). Before the list left out the rows outside its view: 6.5 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "guild/UnionCreate.h"
#include "net/GameConnectionRequest.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct GuildListBenchStage : BenchSceneStage {};

GuildListBenchStage* guildListBenchStage() {
  static GuildListBenchStage* made = [] {
    auto* s = new GuildListBenchStage{};
    if (!openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene)) return s;
    return s;
  }();
  return made->scene ? made : nullptr;
}

// Six guilds from `first`.
platform::Value guildListBenchPage(int first) {
  platform::List page;
  for (int id = first; id < first + 6; ++id) {
    page.push_back(platform::Dict{{"rank", id},
                                  {"n", "公会" + std::to_string(id)},
                                  {"pn", "会长" + std::to_string(id)},
                                  {"lv", 1 + id % 10},
                                  {"c", 10 + id % 20},
                                  {"aid", id},
                                  {"pin", id % 3 == 0 ? 1 : 0}});
  }
  return platform::Value(std::move(page));
}

void BM_GuildListPageAfterRows(benchmark::State& state) {
  GuildListBenchStage* s = guildListBenchStage();
  if (!readyOrSkip(state, s)) return;
  for (auto _ : state) {
    state.PauseTiming();
    Ref<UnionCreate> list = UnionCreate::node();
    list->setPosition(CGPoint{480, 320});
    s->scene->addChild(list, 10);
    for (int first = 1; first <= 120; first += 6) list->showUnionList(guildListBenchPage(first));
    drawFrame(s->scene.get());
    if (list->tmpCount() != 120) {
      state.SkipWithError("the list did not take 120 guilds");
      break;
    }
    state.ResumeTiming();
    list->showUnionList(guildListBenchPage(121));
    drawFrame(s->scene.get());
    state.PauseTiming();
    list->removeFromParentAndCleanup(true);
    list = nullptr;
    GameConnectionRequest::removeAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GuildListPageAfterRows)->Unit(benchmark::kMillisecond);

}  // namespace
