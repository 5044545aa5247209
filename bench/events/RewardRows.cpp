// The reward rows of the achievement log.
//
// RewardRowsParsed500: the log's lines made from a player's 500 finished
// lasting achievements (SuccessHelper::getSuccessesLog), each with a reward
// row of its own: the row looked up, its "reward" text parsed as a JSON list
// of three entries (an item, a fate and a piece of equipment), the rewards
// text built from their rows and the finish time formatted. The static rows
// are in the store's cache, as once the log has been opened. Goal: under
// 10 ms. Measured (bench preset, 8 cores at 2.1 GHz, the machine shared with
// two builds): 1.2-1.9 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "data/GameDB.h"
#include "engine/support/VxFileUtils.h"
#include "events/SuccessHelper.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRewardBenchRows = 500;
constexpr int kRewardBenchFirstRid = 5001;

// The static rows: lasting achievements 1-500, each with reward row
// 5000 + id, and the items, fates and equipment those rows name.
bool rewardBenchTables() {
  static const bool written = [] {
    if (benchScratchHome().empty()) return false;
    VxFileUtils::sharedFileUtils()->setBundle(fs::path(vxbench::buildpaths::kSourceDir) / "resources");
    const Ref<GameDB> db = GameDB::shared();
    if (!db) return false;
    platform::Dict achievements;
    platform::Dict rewards;
    for (int id = 1; id <= kRewardBenchRows; ++id) {
      const int rid = kRewardBenchFirstRid + id - 1;
      achievements[std::to_string(id)] = platform::Dict{{"name", "成就" + std::to_string(id)},
                                                        {"info", "完成第" + std::to_string(id) + "件事"},
                                                        {"rid", rid}};
      rewards[std::to_string(rid)] = platform::Dict{
          {"reward", "[{\"t\":\"i\",\"i\":" + std::to_string(id % 50 + 1) + ",\"c\":" +
                         std::to_string(id % 9 + 1) + "},{\"t\":\"f\",\"i\":" + std::to_string(id % 30 + 1) +
                         ",\"c\":1},{\"t\":\"e\",\"i\":" + std::to_string(id % 20 + 1) + ",\"c\":1}]"}};
    }
    platform::Dict items;
    platform::Dict fates;
    platform::Dict equipment;
    for (int id = 1; id <= 50; ++id)
      items[std::to_string(id)] = platform::Dict{{"name", "物品" + std::to_string(id)}};
    for (int id = 1; id <= 30; ++id)
      fates[std::to_string(id)] = platform::Dict{{"name", "命格" + std::to_string(id)}};
    for (int id = 1; id <= 20; ++id)
      equipment[std::to_string(id)] = platform::Dict{{"name", "装备" + std::to_string(id)}};
    return db->writeDB(achievements, "achi_eternal") && db->writeDB(rewards, "reward") &&
           db->writeDB(items, "item") && db->writeDB(fates, "fate") && db->writeDB(equipment, "equip");
  }();
  return written;
}

// The "achiEnter" reply of a player who finished all 500, a minute apart.
platform::Value rewardBenchReply() {
  platform::Dict finish;
  for (int id = 1; id <= kRewardBenchRows; ++id) finish[std::to_string(id)] = 1700000000 + 60 * id;
  return platform::Value(
      platform::Dict{{"s", 1}, {"f", "achiEnter"}, {"d", platform::Dict{{"finish", std::move(finish)}}}});
}

void BM_RewardRowsParsed500(benchmark::State& state) {
  if (!rewardBenchTables()) {
    state.SkipWithError("the static rows could not be written");
    return;
  }
  SuccessHelper& store = SuccessHelper::shared();
  store.endAchiEnter(rewardBenchReply(), platform::Value());
  // Once outside the timing: the rows read into the store's cache, and the
  // lines checked.
  const std::vector<SuccessLogLine> first = store.getSuccessesLog();
  if (first.size() != kRewardBenchRows || first.front().rewards.empty()) {
    state.SkipWithError("the log did not read the reward rows");
    return;
  }
  for (auto _ : state) {
    std::vector<SuccessLogLine> lines = store.getSuccessesLog();
    benchmark::DoNotOptimize(lines.data());
  }
  SuccessHelper::stopAll();
}
BENCHMARK(BM_RewardRowsParsed500)->Unit(benchmark::kMillisecond);

}  // namespace
