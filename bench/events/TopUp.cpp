// The top-up window's halves.
//
// VipPageLazilyBuilt/L: one VIP page of level L (picture, title, privileges
// with a gift link, from the sample world's texts) built into the detail's
// page row and the frame drawn. Goal: under 16 ms, so a page never costs a
// frame.
//
// TopUpDragFrame100Cells: one drag step of a list of 100 package cells (the
// content layer moved) and the frame drawn, clipped to the view. Goal: CPU
// under 2 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "events/ExchangeDetail.h"
#include "events/ExchangeItem.h"
#include "events/ExchangeManager.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;

struct TopUpBenchStage : BenchSceneStage {};

// Ten VIP levels with their "rule" rows; a VIP 3 player.
bool topUpBenchWorld() {
  if (benchScratchHome().empty()) return false;
  Ref<GameDB> db = GameDB::shared();
  if (!db) return false;
  platform::Dict rules;
  for (int level = 1; level <= 10; ++level) {
    const std::string n = std::to_string(level);
    rules[std::to_string(100 + level)] = platform::Dict{
        {"info", "VIP" + n + "特权ZZZ每日多得" + n + "次免费挑战，战斗可开启加速，背包格子增加*点击|查看礼包#FEF46F#18#0#AAA::" +
                     n + "|ZZZVIP" + n + "礼包：元宝" + n + "00、银两" + n + "0000"}};
  }
  if (!db->writeDB(rules, "rule") ||
      !db->writeDB(platform::Dict{{"vipLevels", "0:0|100:1|500:2|2000:3|5000:4|10000:5|20000:6|50000:7|100000:8|"
                                                "200000:9|500000:10"}},
                   "setting")) {
    return false;
  }
  GameConfigure::shared().initPlayerData(
      platform::Dict{{"player", platform::Dict{{"id", 7}, {"level", 30}, {"vip", 3}, {"vipCoin", 2500}, {"Payed", 1}}}});
  return true;
}

TopUpBenchStage* topUpBenchStage() {
  static TopUpBenchStage* made = [] {
    auto* s = new TopUpBenchStage{};
    if (!topUpBenchWorld() ||
        !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene))
      return s;
    return s;
  }();
  return made->scene ? made : nullptr;
}

void BM_VipPageLazilyBuilt(benchmark::State& state) {
  TopUpBenchStage* s = topUpBenchStage();
  if (!s) {
    state.SkipWithError("no headless GL context or no scratch home");
    return;
  }
  const auto level = static_cast<std::int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    Ref<ExchangeDetail> detail = ExchangeDetail::node();
    s->scene->addChild(detail, 10);
    state.ResumeTiming();
    detail->showVipInfo(level);
    drawFrame(s->scene.get());
    state.PauseTiming();
    if (!detail->giftText(level)) state.SkipWithError("the page was not built");
    detail->removeFromParentAndCleanup(true);
    detail = nullptr;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_VipPageLazilyBuilt)->DenseRange(1, 10)->Unit(benchmark::kMillisecond);

void BM_TopUpDragFrame100Cells(benchmark::State& state) {
  TopUpBenchStage* s = topUpBenchStage();
  if (!s) {
    state.SkipWithError("no headless GL context or no scratch home");
    return;
  }
  platform::List goods;
  for (int i = 1; i <= 100; ++i) {
    goods.push_back(platform::Dict{
        {"id", i}, {"coin", i * 60}, {"freeCoin", i % 3 == 0 ? i * 6 : 0}, {"name", "元宝" + std::to_string(i * 60)}});
  }
  std::int32_t selected = 0;
  Ref<ExchangeManager> list = ExchangeManager::buildList(goods, true, &selected);
  list->setPosition(CGPoint{27, 20});
  s->scene->addChild(list, 10);
  drawFrame(s->scene.get());
  const CGPoint from = list->convertToWorldSpace(CGPoint{150, 240});
  float step = 0;
  list->touchBeganAt(from);
  list->touchMovedTo(from);
  for (auto _ : state) {
    step = step >= 200 ? 0 : step + 7;
    list->touchMovedTo(CGPoint{from.x, from.y + step});
    drawFrame(s->scene.get());
  }
  if (list->cells().size() != 100) state.SkipWithError("the list did not hold its 100 cells");
  list->touchEndedAt(from);
  list->removeFromParentAndCleanup(true);
}
BENCHMARK(BM_TopUpDragFrame100Cells)->Unit(benchmark::kMicrosecond);

}  // namespace
