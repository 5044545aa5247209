// The items' hot paths.
//
// The card grid: 1,000 card dictionaries sorted by quality (the fates
// window sorts its unworn fates so before filling its grid), and a grid of
// 1,000 cards (84 pages of 4 x 3) built and filled with them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HeadlessStage.h"
#include "data/GameConfigure.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "items/CardLayer.h"
#include "items/cardDictionary.h"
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
    const std::int32_t type = kind == 0 ? kItemSystemTypeEquipment : kind == 1 ? kItemSystemTypeItem : kItemSystemTypeFate;
    dicts.push_back(makeCardDict(CardFields{type, id, 1 + next(400), next(11), type == kItemSystemTypeFate ? next(2000) : 0,
                                            next(2), type == kItemSystemTypeItem ? 1 + next(120) : 1, next(6),
                                            next(5) == 0}));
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
struct CardGridStage {
  HeadlessStage headless;
  Ref<VxScene> scene;
  fs::path home;
};

CardGridStage* cardGridStage() {
  static CardGridStage* made = [] {
    auto* s = new CardGridStage{makeHeadlessStage(1024, 768), nullptr, {}};
    if (!s->headless.gl) return s;
    std::string pattern = (fs::temp_directory_path() / "bench_items_cards_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return s;
    s->home = pattern;
    setenv("VEXGAME_HOME", s->home.c_str(), 1);
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(cardGridStage()->home, ignored);
    });
    VxFileUtils::sharedFileUtils()->setBundle(fs::path(VX_SOURCE_DIR) / "resources");
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    // The icons stand for downloaded ones: every icon is one picture of the
    // bundle, so the loaders find their files as they would after a download.
    gameui::gameHooks().resourcePath = [](int, const std::string&) {
      return std::string("images/ui/panel/pagePos01.png");
    };
    s->scene = VxScene::node();
    VxDirector::sharedDirector()->runWithScene(s->scene);
    VxDirector::sharedDirector()->drawScene();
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
  if (!s) {
    state.SkipWithError("no headless GL context");
    return;
  }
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
  if (!s) {
    state.SkipWithError("no headless GL context");
    return;
  }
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

}  // namespace
