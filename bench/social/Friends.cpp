// The friends lists' drawing.
//
// FriendsListDraw: one frame of a relationship list view holding 500
// friends (the bundle's pictures, a 960 x 640 stage, a view 184 x 164),
// scrolled to its top, its middle or its end (range 0, 1, 2). Goal: under 1 ms of the main thread's CPU a
// frame. Measured (bench preset, llvmpipe on this machine, shared with other builds): 0.23-0.28 ms of CPU a
// frame; with LP_NUM_THREADS=0, the rasteriser on the main thread too, 0.48-0.57 ms. The list visits only the
// rows inside its view.
// FriendsPagesMerged: 510 friends arriving as 34 pages of 15 and merged into
// the list one page at a time, with no frame drawn. Reported for scale
// (about 20 ms, the rows' labels rendered as they are made).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/Value.h"
#include "social/SocialHelper.h"
#include "social/SocialityManager.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct FriendsBenchStage : BenchSceneStage {
  fs::path home;
};

FriendsBenchStage* friendsBenchStage() {
  static FriendsBenchStage* made = [] {
    auto* s = new FriendsBenchStage{};
    s->home = benchScratchHome();
    if (s->home.empty() ||
        !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene))
      return s;
    return s;
  }();
  return made->scene ? made : nullptr;
}

// A page of 15 friends from `first`, every third one offline.
platform::List friendsBenchPage(int first) {
  platform::List page;
  for (int id = first; id < first + SocialHelper::kPageSize; ++id) {
    page.push_back(platform::Dict{{"id", id},
                                  {"rid", 1 + id % 6},
                                  {"name", "好友" + std::to_string(id)},
                                  {"level", id % 90},
                                  {"st", id % 3 ? 1 : 0}});
  }
  return page;
}

// Merges pages into the store and the list, as the friends client's update
// notification does, until the list holds `count` members.
void friendsBenchLoad(SocialityCanvas* list, platform::Dict& store, int count) {
  for (int first = 1; static_cast<int>(store.size()) < count; first += SocialHelper::kPageSize) {
    socialmembers::addMembersWithArray(store, platform::Value(friendsBenchPage(first)));
    list->updateMembers(store, false);
  }
}

void BM_FriendsListDraw(benchmark::State& state) {
  FriendsBenchStage* s = friendsBenchStage();
  if (!readyOrSkip(state, s)) return;
  Ref<SocialityManager> view = SocialityManager::create(CGSize{184, 164});
  view->setPosition(CGPoint{300, 200});
  view->setCanvasWithType(SocialityManager::kFriendCanvas);
  s->scene->addChild(view, 10);
  platform::Dict store;
  SocialityCanvas* list = view->friendCanvas();
  friendsBenchLoad(list, store, 500);
  if (list->totalCount() < 500) {
    state.SkipWithError("the list did not take 500 friends");
    return;
  }
  const float height = list->contentSize().height;
  const float at[] = {164 - height, (164 - height) / 2, 0};
  list->setPosition(CGPoint{0, at[state.range(0)]});
  for (auto _ : state) drawFrame(s->scene.get());
  view->removeFromParentAndCleanup(true);
  SocialHelper::stopAll();
}
BENCHMARK(BM_FriendsListDraw)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_FriendsPagesMerged(benchmark::State& state) {
  FriendsBenchStage* s = friendsBenchStage();
  if (!readyOrSkip(state, s)) return;
  for (auto _ : state) {
    Ref<SocialityManager> view = SocialityManager::create(CGSize{184, 164});
    view->setCanvasWithType(SocialityManager::kFriendCanvas);
    platform::Dict store;
    friendsBenchLoad(view->friendCanvas(), store, 500);
    state.PauseTiming();
    view = nullptr;
    SocialHelper::stopAll();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FriendsPagesMerged)->Unit(benchmark::kMillisecond);

}  // namespace
