// The practice teams' hot paths.
//
// PracticeBattleThreeMembers: the battle of a practice team of three
// members, each with the main character and one hero, against a fight row
// of three sample-world monsters, computed on the client from the
// "TeamFight" data with its rounds run one after the other (goal: under
// 1.5 ms). PracticeRecordEncode / PracticeRecordDecode: that battle's record
// written as the submission text "allyTTBoxEnd" sends and read back as the
// other members' replay (goal: under 1 ms each).
//
// TeamInfoRedrawSixFigures: a "TeamInfo" of six figures (three members, two
// each) applied to the open practice team screen and the frame visited, on a
// 960 x 640 stage over the bundle's pictures, warm: the figures' frames are
// cached by the first push (goal: under 2 ms; the GL's own finish is the
// counter finish_ms).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "../BuildPaths.h"
#include "../HeadlessStage.h"
#include "battle/FightAction.h"
#include "battle/FightManager.h"
#include "battle/FightStatus.h"
#include "battle/fightReplay.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxScene.h"
#include "engine/support/VxFileUtils.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "hud/GameUI.h"
#include "net/GameConnectionRequest.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/Random.h"
#include "tools/standin/SampleWorld.h"
#include "ui/GameHooks.h"

namespace {

namespace fs = std::filesystem;
using platform::Dict;
using platform::List;

constexpr int kPracticeFightId = 9101;
constexpr int kPracticeBoxId = 5;
constexpr std::string_view kPracticePassPhrase = "Hqzu4kLp7wyBx";

// The sample world's tables stored as downloaded ones, a fight row of three
// monsters and a practice box on it.
bool storePracticeWorld() {
  std::string error;
  std::optional<standin::SampleWorld> world =
      standin::SampleWorld::load(standin::SampleWorld::defaultFolder(), &error);
  if (!world) return false;
  const std::string key = "benchTablesKey!!";
  for (std::string_view name : GameDB::tableNames()) {
    const boost::json::value* rows = world->table(name);
    if (!rows) continue;
    platform::Bytes packed = platform::crypto::deflateZlib(platform::asView(platform::toJson(*rows)));
    packed.resize((packed.size() + 15) / 16 * 16, 0);
    const std::optional<platform::Bytes> cipher =
        platform::crypto::aes128EcbEncrypt(packed, platform::asView(key));
    if (!cipher) return false;
    const std::optional<GameDB::DecodedTable> records = GameDB::decodeTable(*cipher, name, key);
    if (!records) return false;
    for (const auto& [recordName, record] : *records) {
      if (!GameDB::shared()->writeDB(record, recordName)) return false;
    }
  }
  const GameRecord fights = GameDB::shared()->readDB("fight");
  if (!fights) return false;
  Dict fightRows = *fights;
  fightRows[std::to_string(kPracticeFightId)] =
      Dict{{"id", kPracticeFightId}, {"icon", 302},   {"BG", "fstage01"},
           {"s2", "301:1"},          {"s5", "302:1"}, {"s8", "303:1"}};
  const GameRecord boxes = GameDB::shared()->readDB("tbox");
  Dict boxRows = boxes ? *boxes : Dict();
  boxRows[std::to_string(kPracticeBoxId)] =
      Dict{{"id", kPracticeBoxId}, {"tmid", 302}, {"trid", 1}, {"tfids", kPracticeFightId}};
  return GameDB::shared()->writeDB(fightRows, "fight") && GameDB::shared()->writeDB(boxRows, "tbox");
}

// The player 7 (main character 1, hero 11 in the formation).
void storePracticePlayer() {
  GameConfigure::shared().initPlayerData(
      Dict{{"player", Dict{{"id", 7}, {"rid", 1}, {"level", 30}, {"posId", 0}}},
           {"roles", List{Dict{{"id", 1}, {"rid", 1}, {"status", 1}, {"armLevel", 1}, {"sk", 0}},
                          Dict{{"id", 2}, {"rid", 11}, {"status", 1}, {"armLevel", 1}, {"sk", 0}}}}});
}

// The "TeamFight" data of three members: players 7, 8 and 9 with main
// characters 1, 2, 3 and heroes 11, 12, 13 in the columns 0, 1 and 2.
Dict practiceTeamData() {
  List players;
  Dict members;
  const int mains[] = {1, 2, 3};
  const int heroes[] = {11, 12, 13};
  const int columns[3][2] = {{2, 5}, {1, 4}, {0, 3}};
  for (int i = 0; i < 3; ++i) {
    const int playerId = 7 + i;
    players.push_back(Dict{{"player", Dict{{"id", playerId}, {"rid", mains[i]}, {"level", 30}}},
                           {"roles", List{Dict{{"rid", mains[i]}, {"sk", 0}, {"armLevel", 1}},
                                          Dict{{"rid", heroes[i]}, {"sk", 0}, {"armLevel", 1}}}}});
    members[std::to_string(columns[i][0])] = Dict{{"pid", playerId}, {"rid", mains[i]}};
    members[std::to_string(columns[i][1])] = Dict{{"pid", playerId}, {"rid", heroes[i]}};
  }
  return Dict{{"players", players}, {"mb", members}, {"lid", 7}};
}

bool practiceWorldReady() {
  static const bool ready = [] {
    if (benchScratchHome().empty()) return false;
    if (!storePracticeWorld()) return false;
    storePracticePlayer();
    return true;
  }();
  return ready;
}

Dict computePracticeBattle(const Dict& team) {
  FightStatus::resetStatusIndexCounterForTesting();
  platform::Random::shared().seed(20261215);
  FightAction::startByTeam(team, kPracticeFightId);
  while (FightAction* action = FightAction::existing()) {
    if (action->isFinished()) break;
    action->fightRound();
  }
  Dict record = FightManager::shared()->fightData();
  FightAction::cleanFight();
  FightManager::stopAll();
  return record;
}

void BM_PracticeBattleThreeMembers(benchmark::State& state) {
  if (!practiceWorldReady()) {
    state.SkipWithError("the sample world did not load");
    return;
  }
  const Dict team = practiceTeamData();
  Dict record;
  for (auto _ : state) {
    record = computePracticeBattle(team);
    benchmark::DoNotOptimize(record);
  }
  if (platform::stringValue(platform::get(record, "f")).empty())
    state.SkipWithError("no battle was recorded");
  state.counters["bytes"] = static_cast<double>(platform::toJson(platform::Value(record)).size());
}
BENCHMARK(BM_PracticeBattleThreeMembers)->Unit(benchmark::kMicrosecond);

void BM_PracticeRecordEncode(benchmark::State& state) {
  if (!practiceWorldReady()) {
    state.SkipWithError("the sample world did not load");
    return;
  }
  const Dict record = computePracticeBattle(practiceTeamData());
  std::string text;
  for (auto _ : state) {
    text = fightSubmissionText(record, kPracticePassPhrase);
    benchmark::DoNotOptimize(text);
  }
  state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PracticeRecordEncode)->Unit(benchmark::kMicrosecond);

void BM_PracticeRecordDecode(benchmark::State& state) {
  if (!practiceWorldReady()) {
    state.SkipWithError("the sample world did not load");
    return;
  }
  const Dict record = computePracticeBattle(practiceTeamData());
  const std::string text = fightSubmissionText(record, kPracticePassPhrase);
  bool decoded = false;
  for (auto _ : state) {
    const std::optional<Dict> replay = fightReplayDecode(text, kPracticePassPhrase, 16u << 20);
    decoded = replay.has_value();
    benchmark::DoNotOptimize(replay);
  }
  if (!decoded) state.SkipWithError("the record did not decode");
  state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_PracticeRecordDecode)->Unit(benchmark::kMicrosecond);

// ---- The screen ----

struct PracticeBenchStage : BenchSceneStage {};

PracticeBenchStage* practiceBenchStage() {
  static PracticeBenchStage* made = [] {
    auto* s = new PracticeBenchStage{};
    if (!practiceWorldReady() ||
        !openBenchSceneStage(*s, 960, 640, benchResourcesBundle(), &gameui::gameHooks().gameScene)) {
      return s;
    }
    s->scene->addChild(Ref<VxNode>(GameUI::shared()), 10);
    return s;
  }();
  return made->scene ? made : nullptr;
}

void BM_TeamInfoRedrawSixFigures(benchmark::State& state) {
  PracticeBenchStage* s = practiceBenchStage();
  if (!s) {
    state.SkipWithError("no headless GL context or sample world");
    return;
  }
  UnionPracticeConfigTeam::startLeaderWithMosterId(kPracticeBoxId, 40);
  UnionPracticeConfigTeam* screen = UnionPracticeConfigTeam::shared();
  if (!screen) {
    state.SkipWithError("the screen did not open");
    return;
  }
  Dict members;
  const int figures[6][3] = {{2, 1, 7}, {5, 11, 7}, {1, 2, 8}, {4, 12, 8}, {0, 3, 9}, {3, 13, 9}};
  for (const auto& figure : figures) {
    members[std::to_string(figure[0])] = Dict{{"rid", figure[1]}, {"pid", figure[2]}, {"eid", 0}};
  }
  const platform::Value info = Dict{{"mb", members}};
  // Warm: the first push loads the figures' frames.
  screen->applyTeamInfo(info);
  drawFrame(s->scene.get());
  double finishSeconds = 0;
  for (auto _ : state) {
    // The push applied and the scene visited; the GL's own work (glFinish)
    // is counted apart.
    const auto begin = std::chrono::steady_clock::now();
    screen->applyTeamInfo(info);
    glClear(GL_COLOR_BUFFER_BIT);
    s->scene->visit();
    const auto visited = std::chrono::steady_clock::now();
    glFinish();
    finishSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - visited).count();
    state.SetIterationTime(std::chrono::duration<double>(visited - begin).count());
  }
  state.counters["finish_ms"] = benchmark::Counter(finishSeconds * 1000, benchmark::Counter::kAvgIterations);
  UnionPracticeConfigTeam::stopAll();
  GameConnectionRequest::removeAll();
}
BENCHMARK(BM_TeamInfoRedrawSixFigures)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
