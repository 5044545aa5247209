// The guild members page with 200 members (the bundle's pictures, a 960 x 640
// stage).
//
// GuildMembersRows: the "allyMembers" reply of 200 members turned into the
// page's rows, no frame drawn. Goal: under 25 ms. Measured (bench preset,
// llvmpipe on this machine, shared with other builds): 16.5-18.6 ms.
// GuildMembersFirstFrame: the same, then the first frame drawn (the rows'
// labels are rendered as they are made). Goal: under 40 ms. Measured:
// 25.5-28.5 ms of CPU, 30-34 ms of wall time.
// GuildMembersScrollFrame: one frame of the page with its list scrolled to
// its top, its middle or its end (range 0, 1, 2). Goal: under 1.5 ms of the
// main thread's CPU a frame; the list visits only the rows inside its view.
// Measured: 0.59-0.75 ms of CPU a frame, the same at the top, the middle and
// the end; with LP_NUM_THREADS=0, the rasteriser on the main thread too,
// 2.2-2.3 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "guild/UnionMember.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "platform/foundation/Value.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct GuildMembersBenchStage : BenchSceneStage {
  fs::path home;
};

GuildMembersBenchStage* guildMembersBenchStage() {
  static GuildMembersBenchStage* made = [] {
    auto* s = new GuildMembersBenchStage{};
    s->home = benchScratchHome();
    if (s->home.empty() ||
        !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene)) {
      return s;
    }
    return s;
  }();
  return made->scene ? made : nullptr;
}

// The reply of `count` members of every duty, some on line, the others off
// line for minutes to months.
platform::Value guildMembersBenchReply(int count) {
  platform::List members;
  for (int i = 0; i < count; ++i) {
    const int pid = 10000 + i;
    members.push_back(platform::Dict{{"pid", pid},
                                     {"n", "成员" + std::to_string(pid)},
                                     {"duty", 1 + i % 6},
                                     {"lv", 10 + i % 80},
                                     {"pvp", 1 + i},
                                     {"exp", 37 * i},
                                     {"dt", i % 3 ? 1'000'000 - 97 * i * i : 0}});
  }
  return platform::Value(platform::Dict{{"s", 1}, {"d", members}});
}

// A page on the stage; its own request waits unsent and is dropped.
Ref<UnionMember> guildMembersBenchPage(GuildMembersBenchStage* s) {
  Ref<UnionMember> page = UnionMember::pageWithUnionId(0);
  GameConnectionRequest::removeAll();
  if (!page) return nullptr;
  page->setPosition(CGPoint{200, 100});
  s->scene->addChild(page, 10);
  return page;
}

void BM_GuildMembersRows(benchmark::State& state) {
  GuildMembersBenchStage* s = guildMembersBenchStage();
  if (!readyOrSkip(state, s)) return;
  GameConnection::share().setServer_time(1'000'000);
  const platform::Value reply = guildMembersBenchReply(200);
  for (auto _ : state) {
    state.PauseTiming();
    Ref<UnionMember> page = guildMembersBenchPage(s);
    state.ResumeTiming();
    page->didGetAllyMambers(reply, {});
    state.PauseTiming();
    if (page->rows().size() != 200) state.SkipWithError("the page did not take 200 members");
    page->removeFromParentAndCleanup(true);
    page = nullptr;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GuildMembersRows)->Unit(benchmark::kMillisecond);

void BM_GuildMembersFirstFrame(benchmark::State& state) {
  GuildMembersBenchStage* s = guildMembersBenchStage();
  if (!readyOrSkip(state, s)) return;
  GameConnection::share().setServer_time(1'000'000);
  const platform::Value reply = guildMembersBenchReply(200);
  for (auto _ : state) {
    state.PauseTiming();
    Ref<UnionMember> page = guildMembersBenchPage(s);
    state.ResumeTiming();
    page->didGetAllyMambers(reply, {});
    drawFrame(s->scene.get());
    state.PauseTiming();
    page->removeFromParentAndCleanup(true);
    page = nullptr;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GuildMembersFirstFrame)->Unit(benchmark::kMillisecond);

void BM_GuildMembersScrollFrame(benchmark::State& state) {
  GuildMembersBenchStage* s = guildMembersBenchStage();
  if (!readyOrSkip(state, s)) return;
  GameConnection::share().setServer_time(1'000'000);
  Ref<UnionMember> page = guildMembersBenchPage(s);
  page->didGetAllyMambers(guildMembersBenchReply(200), {});
  VxNode* list = page->listLayer();
  if (!list || page->rows().size() != 200) {
    state.SkipWithError("the page did not take 200 members");
    return;
  }
  const float view = UnionMember::viewSize().height;
  const float height = list->contentSize().height;
  const float at[] = {view - height, (view - height) / 2, 0};
  list->setPosition(CGPoint{0, at[state.range(0)]});
  drawFrame(s->scene.get());
  for (auto _ : state) drawFrame(s->scene.get());
  page->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_GuildMembersScrollFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace
