// The items' hot paths.
//
// The card grid: 1,000 card dictionaries sorted by quality (the fates
// window sorts its unworn fates so before filling its grid), and a grid of
// 1,000 cards (84 pages of 4 x 3) built and filled with them.
//
// The bag, on the card grid's stage:
//
// BagOpenStrip: the bag view showing the "all" filter over 500 entries (a
// VIP 37 player, whose strip may hold 42 pages: the entries fill 42 of
// them), drawn from 20 icons (20 pictures of the bundle standing for
// downloaded icons). The strip, its pages, slots and icons are made and
// added to the running scene. Goal: under 8 ms.
//
// BagOpenFirstFrame: the same and the first frame drawn (real time, the
// rasteriser included). Goal: under 25 ms.
//
// BagSwipeFrame: a frame of that bag while the finger drags the strip across
// its pages: the strip moves, the frame is drawn. Only the pages within the
// bag's clip are visited, so the frame costs what one or two pages cost
// whatever the page count. Goal: under 1.5 ms of the main thread's CPU.
//
// The bag's frames report their draw calls ("draws"). On llvmpipe most of a
// frame's CPU is the driver's own work when a draw binds another texture
// than the one before, which each slot's frame, picture and digits do.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "data/playerRecord.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "items/CardLayer.h"
#include "items/ItemCanvas.h"
#include "items/ItemManager.h"
#include "items/cardDictionary.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

// ---- The card grid

// 1,000 card dictionaries of every kind, in no order: qualities 0-5, static
// ids 1-400 (many ties), fates with experience, stacks of 1-120, levels 0-10.
std::vector<platform::Dict> cardBenchDicts() {
  std::vector<platform::Dict> dicts;
  std::uint32_t seed = 12345;
  const auto next = [&seed](std::uint32_t bound) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<std::int32_t>((seed >> 8) % bound);
  };
  for (std::int32_t id = 1; id <= 1000; ++id) {
    const std::int32_t kind = id % 3;
    const std::int32_t type = kind == 0   ? kItemSystemTypeEquipment
                              : kind == 1 ? kItemSystemTypeItem
                                          : kItemSystemTypeFate;
    dicts.push_back(makeCardDict(
        CardFields{type, id, 1 + next(400), next(11), type == kItemSystemTypeFate ? next(2000) : 0, next(2),
                   type == kItemSystemTypeItem ? 1 + next(120) : 1, next(6), next(5) == 0}));
  }
  return dicts;
}

void BM_SortCardDictionariesByQuality(benchmark::State& state) {
  const std::vector<platform::Dict> dicts = cardBenchDicts();
  std::vector<platform::Dict> list;
  for (auto _ : state) {
    // The copy to sort, and the last one's release, are not timed.
    state.PauseTiming();
    list = dicts;
    state.ResumeTiming();
    sortCardsByQuality(list);
    benchmark::DoNotOptimize(list.data());
  }
}
BENCHMARK(BM_SortCardDictionariesByQuality)->Unit(benchmark::kMicrosecond);

// The headless stage at 1024 x 768 with the application's images, a running
// scene, and fate level rows in memory (levels 2-10 need 100 x level).
struct CardGridStage : BenchSceneStage {
  fs::path home;
};

CardGridStage* cardGridStage() {
  static CardGridStage* made = [] {
    auto* s = new CardGridStage{};
    s->home = benchScratchHome();
    if (s->home.empty() || !openBenchSceneStage(*s, 1024, 768, benchResourcesBundle(), nullptr)) return s;
    // The icons stand for downloaded ones: every icon is one picture of the
    // bundle, so the loaders find their files as they would after a download.
    gameui::gameHooks().resourcePath = [](int, const std::string&) {
      return std::string("images/ui/panel/pagePos01.png");
    };
    GameConfigure::StaticRows rows;
    rows.fateLevel = [](std::int64_t, std::int64_t level) -> platform::Value {
      return platform::Dict{{"exp", 100 * level}};
    };
    GameConfigure::shared().setStaticRows(std::move(rows));
    return s;
  }();
  return made->scene ? made : nullptr;
}

// A grid of 4 x 3 cards a page for 1,000 cards (84 pages) built on the
// running scene and filled with the sorted dictionaries, then taken down
// (outside the timing).
void BM_FillCardGridWith1000Cards(benchmark::State& state) {
  CardGridStage* s = cardGridStage();
  if (!readyOrSkip(state, s)) return;
  std::vector<platform::Dict> dicts = cardBenchDicts();
  sortCardsByQuality(dicts);
  for (auto _ : state) {
    Ref<CardLayer> grid = CardLayer::create();
    s->scene->addChild(grid);
    grid->setCapacity(1000);
    grid->reload();
    for (const platform::Dict& dict : dicts) grid->addItemWithDict(dict);
    state.PauseTiming();
    if (grid->getLayerItemArray().size() != 1008) state.SkipWithError("the grid is not 1,008 cards");
    grid->removeFromParentAndCleanup(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FillCardGridWith1000Cards)->Unit(benchmark::kMillisecond);

// The same, then its first frame drawn: the cards of the first two pages
// make their pictures (icons, frames, labels); the other 82 pages stay as
// they are. The real time includes the rasteriser's threads.
void BM_FillCardGridWith1000CardsAndDrawIt(benchmark::State& state) {
  CardGridStage* s = cardGridStage();
  if (!readyOrSkip(state, s)) return;
  std::vector<platform::Dict> dicts = cardBenchDicts();
  sortCardsByQuality(dicts);
  for (auto _ : state) {
    Ref<CardLayer> grid = CardLayer::create();
    s->scene->addChild(grid);
    grid->setCapacity(1000);
    grid->reload();
    for (const platform::Dict& dict : dicts) grid->addItemWithDict(dict);
    drawFrame(s->scene.get());
    state.PauseTiming();
    grid->removeFromParentAndCleanup(true);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FillCardGridWith1000CardsAndDrawIt)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The bag

using platform::Dict;
using platform::List;
using platform::Value;

constexpr int kBagEntries = 500;
constexpr int kBagVip = 37;

// The static rows: 8 pieces, 11 items and a fate, one per icon.
Value bagTables() {
  Dict equip, set, item, fate;
  const int pieces[] = {1, 2, 101, 102, 103, 104, 105, 106};
  for (int i = 0; i < 8; ++i) {
    equip[std::to_string(pieces[i])] = Dict{{"id", pieces[i]}, {"part", 1 + i % 6}, {"sid", 1 + i % 6}};
  }
  for (int q = 0; q < 6; ++q) set[std::to_string(1 + q)] = Dict{{"id", 1 + q}, {"quality", q}, {"lv", 1}};
  const int items[] = {24, 25, 101, 102, 103, 104, 201, 202, 203, 204, 205};
  for (int i = 0; i < 11; ++i) {
    item[std::to_string(items[i])] = Dict{{"id", items[i]}, {"type", 1 + i % 5}, {"quality", i % 6}};
  }
  fate["37"] = Dict{{"id", 37}, {"quality", 4}};
  return Dict{{"equip", equip}, {"equip_set", set}, {"item", item}, {"fate", fate}};
}

// 500 entries: 200 pieces at levels 0-19, 100 fates, 200 stacks of 1-150.
Dict bagRecord() {
  const int pieces[] = {1, 2, 101, 102, 103, 104, 105, 106};
  const int items[] = {24, 25, 101, 102, 103, 104, 201, 202, 203, 204, 205};
  List equip, fates, stacks;
  for (int i = 0; i < 200; ++i) {
    equip.push_back(Dict{{"id", 1000 + i}, {"eid", pieces[i % 8]}, {"level", i % 20}, {"used", 0}});
  }
  for (int i = 0; i < 100; ++i) {
    fates.push_back(Dict{{"id", 3000 + i}, {"fid", 37}, {"level", i % 11}, {"used", 0}});
  }
  for (int i = 0; i < kBagEntries - 300; ++i) {
    stacks.push_back(Dict{{"id", 5000 + i}, {"iid", items[i % 11]}, {"count", 1 + i % 150}});
  }
  return Dict{{"player", Dict{{"id", 7}, {"name", "Li"}, {"level", 60}, {"vip", kBagVip}}},
              {"roles", List()},
              {playerrecord::kBag, Dict{{playerrecord::bag::kEquipment, equip},
                                        {playerrecord::bag::kFates, fates},
                                        {playerrecord::bag::kItems, stacks},
                                        {playerrecord::bag::kJewels, List()},
                                        {playerrecord::bag::kMounts, List()}}}};
}

// The card grid's stage with the bag's rows, icons and record: the icon
// loaders find each of the 20 icon names as a picture of its own.
CardGridStage* bagStage() {
  static const bool ready = [] {
    if (!cardGridStage()) return false;
    static const platform::Value tables = bagTables();
    static const char* const pictures[] = {
        "images/ui/common/quality0.png",      "images/ui/common/quality1.png",
        "images/ui/common/quality2.png",      "images/ui/common/quality3.png",
        "images/ui/common/quality4.png",      "images/ui/common/quality5.png",
        "images/ui/common/qualityClose.png",  "images/ui/common/headback.png",
        "images/ui/common/battle.png",        "images/ui/common/lock.png",
        "images/ui/button/bt_act_1.png",      "images/ui/button/bt_act_2.png",
        "images/ui/button/bt_arena_1.png",    "images/ui/button/bt_arena_2.png",
        "images/ui/button/bt_daily_1.png",    "images/ui/button/bt_daily_2.png",
        "images/ui/button/bt_friend_1.png",   "images/ui/button/bt_friend_2.png",
        "images/ui/button/bt_back.png",       "images/ui/button/bt_control.png"};
    static std::map<std::string, std::string> icons;
    const int pieces[] = {1, 2, 101, 102, 103, 104, 105, 106};
    const int items[] = {24, 25, 101, 102, 103, 104, 201, 202, 203, 204, 205};
    std::size_t next = 0;
    for (int id : pieces) icons["equip" + std::to_string(id) + ".png"] = pictures[next++];
    for (int id : items) icons["item" + std::to_string(id) + ".png"] = pictures[next++];
    icons["soul37.png"] = pictures[next++];
    gameui::gameHooks().resourcePath = [](int, const std::string& name) {
      const auto found = icons.find(name);
      return found != icons.end() ? found->second : std::string();
    };
    GameConfigure::StaticRows rows;
    for (auto [field, table] : {std::pair{&GameConfigure::StaticRows::equipment, "equip"},
                                std::pair{&GameConfigure::StaticRows::equipmentSet, "equip_set"},
                                std::pair{&GameConfigure::StaticRows::item, "item"},
                                std::pair{&GameConfigure::StaticRows::fate, "fate"}}) {
      rows.*field = [table](std::int64_t id) {
        return platform::get(platform::get(tables, table), std::to_string(id));
      };
    }
    GameConfigure::shared().setStaticRows(std::move(rows));
    GameConfigure::shared().initPlayerData(bagRecord());
    PlayerDataHelper::start();
    return platform::RunLoop::main().runUntil(
        [] {
          PlayerDataHelper* h = PlayerDataHelper::shared();
          return h && h->isReady() && !h->isChecking();
        },
        30.0);
  }();
  return ready ? cardGridStage() : nullptr;
}

Ref<ItemManager> openBag(CardGridStage* s) {
  // The phone's bag (the stage's device profile is the phone's).
  Ref<ItemManager> bag = ItemManager::create(CGSize{138, 184});
  bag->setPosition(CGPoint{283.5f, 40});
  s->scene->addChild(bag, 10);
  bag->updateContainerWithType(0);
  return bag;
}

void BM_BagOpenStrip(benchmark::State& state) {
  CardGridStage* s = bagStage();
  if (!readyOrSkip(state, s)) return;
  int pages = 0;
  for (auto _ : state) {
    Ref<ItemManager> bag = openBag(s);
    pages = bag->canvas() ? bag->canvas()->pageCount() : 0;
    state.PauseTiming();
    bag->removeFromParentAndCleanup(true);
    state.ResumeTiming();
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_BagOpenStrip)->Unit(benchmark::kMillisecond);

void BM_BagOpenFirstFrame(benchmark::State& state) {
  CardGridStage* s = bagStage();
  if (!readyOrSkip(state, s)) return;
  unsigned int draws = 0;
  for (auto _ : state) {
    Ref<ItemManager> bag = openBag(s);
    const unsigned int before = vxDrawCallCount;
    drawFrame(s->scene.get());
    draws = vxDrawCallCount - before;
    state.PauseTiming();
    bag->removeFromParentAndCleanup(true);
    state.ResumeTiming();
  }
  state.counters["draws"] = draws;
}
BENCHMARK(BM_BagOpenFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BagSwipeFrame(benchmark::State& state) {
  CardGridStage* s = bagStage();
  if (!readyOrSkip(state, s)) return;
  Ref<ItemManager> bag = openBag(s);
  ItemCanvas* canvas = bag->canvas();
  if (!canvas || canvas->pageCount() < 42) {
    state.SkipWithError("the bag did not fill 42 pages");
    return;
  }
  drawFrame(s->scene.get());
  const float span = canvas->eachSize().width * static_cast<float>(canvas->pageCount() - 1);
  float x = 0;
  unsigned int draws = 0;
  for (auto _ : state) {
    x -= 7.0f;
    if (-x > span) x = 0;
    canvas->setPosition(CGPoint{x, canvas->position().y});
    const unsigned int before = vxDrawCallCount;
    drawFrame(s->scene.get());
    draws = vxDrawCallCount - before;
  }
  state.counters["draws"] = draws;
  bag->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_BagSwipeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
