// Battles computed on the client and their submission texts: a battle of
// fifteen heroes against fifteen monsters of the sample world with skills and
// statuses, team loading included (the rounds' timers stepped directly); a
// battle that no side can win run to the round cap, at three caps to show
// that the cost grows with the rounds; and writing and reading the
// submission text of a record of about 200 KB.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "battle/FightAction.h"
#include "battle/FightManager.h"
#include "battle/FightStatus.h"
#include "battle/fightReplay.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/UserDefaults.h"
#include "tools/standin/SampleWorld.h"

namespace {

using platform::Dict;
using platform::List;

constexpr int kFullFightId = 9001;
constexpr int kEndlessFightId = 9002;
constexpr int kEndlessMonsterId = 9901;
constexpr std::string_view kPassPhrase = "Hqzu4kLp7wyBx";

// The sample world's tables stored as downloaded ones, plus two fight rows
// of fifteen monsters (one of them of monsters that neither hurt nor fall).
bool storeBattleWorld() {
  std::string error;
  std::optional<standin::SampleWorld> world = standin::SampleWorld::load(standin::SampleWorld::defaultFolder(), &error);
  if (!world) return false;
  const std::string key = "benchTablesKey!!";
  for (std::string_view name : GameDB::tableNames()) {
    const boost::json::value* rows = world->table(name);
    if (!rows) continue;
    platform::Bytes packed = platform::crypto::deflateZlib(platform::asView(platform::toJson(*rows)));
    packed.resize((packed.size() + 15) / 16 * 16, 0);
    const std::optional<platform::Bytes> cipher = platform::crypto::aes128EcbEncrypt(packed, platform::asView(key));
    if (!cipher) return false;
    const std::optional<GameDB::DecodedTable> records = GameDB::decodeTable(*cipher, name, key);
    if (!records) return false;
    for (const auto& [recordName, record] : *records) {
      if (!GameDB::shared()->writeDB(record, recordName)) return false;
    }
  }
  const GameRecord fights = GameDB::shared()->readDB("fight");
  const GameRecord monsters = GameDB::shared()->readDB("monster");
  if (!fights || !monsters) return false;
  Dict fightRows = *fights;
  Dict monsterRows = *monsters;
  const char* kinds[] = {"301:1", "302:1", "303:1"};
  Dict full{{"id", kFullFightId}, {"icon", 303}, {"BG", "fstage01"}};
  Dict endless{{"id", kEndlessFightId}, {"icon", 301}, {"BG", "fstage01"}};
  for (int cell = 1; cell <= 15; ++cell) {
    full["s" + std::to_string(cell)] = kinds[cell % 3];
    endless["s" + std::to_string(cell)] = std::to_string(kEndlessMonsterId) + ":5";
  }
  fightRows[std::to_string(kFullFightId)] = full;
  fightRows[std::to_string(kEndlessFightId)] = endless;
  monsterRows[std::to_string(kEndlessMonsterId)] = Dict{{"id", kEndlessMonsterId}, {"name", "stone"}, {"act", "m1"}};
  return GameDB::shared()->writeDB(fightRows, "fight") && GameDB::shared()->writeDB(monsterRows, "monster") &&
         GameDB::shared()->writeDB(Dict{{"5", Dict{{"level", 5}, {"HP", 1000000000}, {"SPD", 10}}}},
                                   "monster_level_" + std::to_string(kEndlessMonsterId));
}

// A player at level 3 with the nine sample roles filling the fifteen cells.
void storeBattlePlayer() {
  const int roles[] = {1, 2, 3, 4, 5, 6, 11, 12, 13};
  List heroes;
  Dict formation{{"id", 1}, {"posId", 1}, {"level", 1}};
  for (int i = 0; i < 9; ++i) {
    heroes.push_back(Dict{{"id", i + 1}, {"rid", roles[i]}, {"status", 1}, {"armLevel", 1}, {"sk", 0}});
  }
  for (int cell = 1; cell <= 15; ++cell) formation["s" + std::to_string(cell)] = roles[(cell - 1) % 9];
  GameConfigure::shared().initPlayerData(Dict{{"player", Dict{{"id", 7}, {"rid", 1}, {"level", 3}, {"posId", 1}}},
                                              {"roles", heroes},
                                              {"position", List{formation}}});
}

// Computes one battle with its rounds run one after the other; answers the
// record. The manager and the driver are let go afterwards.
Dict computeBattle(int fightId) {
  FightStatus::resetStatusIndexCounterForTesting();
  platform::Random::shared().seed(20261213);
  FightAction::startFight(fightId);
  while (FightAction* action = FightAction::existing()) {
    if (action->isFinished()) break;
    action->fightRound();
  }
  Dict record = FightManager::shared()->fightData();
  FightAction::cleanFight();
  FightManager::stopAll();
  return record;
}

std::size_t entryCount(const Dict& record) {
  const std::string actions = platform::stringValue(platform::get(record, "f"));
  return actions.empty() ? 0 : static_cast<std::size_t>(std::count(actions.begin(), actions.end(), '|')) + 1;
}

// Rounds: each round without a winner ends with "98"; the last one, unless
// the cap ended the battle right after its "98", has none.
std::size_t roundCount(const Dict& record) {
  const std::string actions = "|" + platform::stringValue(platform::get(record, "f")) + "|";
  std::size_t rounds = 0;
  for (std::size_t at = actions.find("|98|"); at != std::string::npos; at = actions.find("|98|", at + 3)) ++rounds;
  const bool capped = actions.size() >= 11 && actions.compare(actions.size() - 11, 11, "|98|99:0:1|") == 0;
  return capped ? rounds : rounds + 1;
}

void BM_Battle15v15(benchmark::State& state) {
  platform::UserDefaults::standard().setObject("FightMaxRounds", nullptr);
  Dict record;
  for (auto _ : state) {
    record = computeBattle(kFullFightId);
    benchmark::DoNotOptimize(record);
  }
  state.counters["rounds"] = static_cast<double>(roundCount(record));
  state.counters["entries"] = static_cast<double>(entryCount(record));
  state.counters["bytes"] = static_cast<double>(platform::toJson(platform::Value(record)).size());
}
BENCHMARK(BM_Battle15v15)->Unit(benchmark::kMicrosecond);

void BM_BattleToTheRoundCap(benchmark::State& state) {
  platform::UserDefaults::standard().setObject("FightMaxRounds", state.range(0));
  Dict record;
  for (auto _ : state) {
    record = computeBattle(kEndlessFightId);
    benchmark::DoNotOptimize(record);
  }
  platform::UserDefaults::standard().setObject("FightMaxRounds", nullptr);
  state.counters["rounds"] = static_cast<double>(roundCount(record));
  state.counters["entries"] = static_cast<double>(entryCount(record));
  state.counters["bytes"] = static_cast<double>(platform::toJson(platform::Value(record)).size());
}
BENCHMARK(BM_BattleToTheRoundCap)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

// A record of about 200 KB: the fifteen-a-side battle's entries repeated.
Dict largeRecord() {
  Dict record = computeBattle(kFullFightId);
  const std::string actions = platform::stringValue(platform::get(record, "f"));
  std::string large = actions;
  while (large.size() < 200 * 1024) large += "|98|" + actions;
  record["f"] = large;
  return record;
}

void BM_SubmissionText200K(benchmark::State& state) {
  const Dict record = largeRecord();
  std::string text;
  for (auto _ : state) {
    text = fightSubmissionText(record, kPassPhrase);
    benchmark::DoNotOptimize(text);
  }
  state.counters["record_bytes"] = static_cast<double>(platform::toJson(platform::Value(record)).size());
  state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_SubmissionText200K)->Unit(benchmark::kMicrosecond);

void BM_ReplayDecode200K(benchmark::State& state) {
  const Dict record = largeRecord();
  const std::string text = fightSubmissionText(record, kPassPhrase);
  bool decoded = false;
  for (auto _ : state) {
    const std::optional<Dict> replay = fightReplayDecode(text, kPassPhrase, 16u << 20);
    decoded = replay.has_value();
    benchmark::DoNotOptimize(replay);
  }
  if (!decoded) state.SkipWithError("the replay did not decode");
  state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ReplayDecode200K)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The static tables and the player state live in a scratch home.
  std::string home = (std::filesystem::temp_directory_path() / "bench_battle-XXXXXX").string();
  if (!mkdtemp(home.data()) || setenv("VEXGAME_HOME", home.c_str(), 1) != 0) return 1;
  if (!storeBattleWorld()) return 1;
  storeBattlePlayer();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  GameConfigure::stopAll();
  GameDB::stopAll();
  std::error_code ignored;
  std::filesystem::remove_all(home, ignored);
  return 0;
}
