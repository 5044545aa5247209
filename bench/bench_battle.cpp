// Battles computed on the client and their submission texts, and their
// playback. Computing: a battle of
// fifteen heroes against fifteen monsters of the sample world with skills and
// statuses, team loading included (the rounds' timers stepped directly); a
// battle that no side can win run to the round cap, at three caps to show
// that the cost grows with the rounds; and writing and reading the
// submission text of a record of about 200 KB. Playback: a frame of thirty
// characters with names, HP bars, status loops and numbers, on the headless
// GL context at 960 x 640.

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "GLCallTimer.h"
#include "HeadlessStage.h"
#include "battle/FightAction.h"
#include "battle/FightCharacter.h"
#include "battle/FightGroup.h"
#include "battle/FightManager.h"
#include "battle/FightPlayer.h"
#include "battle/FightStatus.h"
#include "battle/fightReplay.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/support/VxFileUtils.h"
#include "engine/support/vxTypes.h"
#include "platform/crypto/Aes.h"
#include "platform/crypto/Zlib.h"
#include "platform/foundation/Random.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/zip/Unzip.h"
#include "tools/standin/SampleWorld.h"
#include "world/AnimationHelper.h"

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

// ---- A playback frame ----
//
// Thirty characters (15 a side) with names, HP bars, a status loop each and
// damage numbers rising (one new number a frame, so about thirty at a time),
// over the battle pictures of the bundle and the resource server, on the
// headless GL context at 960 x 640. The CPU time is the main thread's (the
// engine's share), the real time the whole frame with the software
// rasteriser's threads. Counters, per frame: the draws (vxDrawCallCount), the
// main thread's CPU time, its time inside GL calls (timed by GLCallTimer.h,
// waiting for the rasteriser in glFinish included) and that time's share of
// the frame's real time.

namespace battleframe {

namespace fs = std::filesystem;

// CPU time of the calling thread so far.
std::int64_t mainThreadCpuNanos() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct FrameStage {
  HeadlessStage headless;
  fs::path bundle;
  Ref<VxScene> scene;
  Ref<FightPlayer> layer;
  Ref<FightGroup> group1;
  Ref<FightGroup> group2;
  bool ready = false;
};

std::string frameMember(int index, const char* figure, int n) {
  return std::to_string(index) + ":" + figure + ":1000:1:9:战士" + std::to_string(n) +
         ":100:100:1:2:0:1.000000:0:" + std::to_string(n % 6) + ":0:0:0:0::";
}

std::string frameTeam(int classIndex, const char* figure) {
  std::string text = std::to_string(classIndex) + ":0:20:2:1:=";
  for (int i = 0; i < 15; ++i) text += (i ? "|" : "") + frameMember(i, figure, classIndex * 15 + i);
  return text + "=[]";
}

FrameStage* frameStage() {
  static auto* made = [] {
    auto* s = new FrameStage{headlessStage(960, 640), {}, nullptr, nullptr, nullptr, nullptr, false};
    if (!s->headless.gl) return s;
    std::string pattern = (fs::temp_directory_path() / "bench_battle_frame_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return s;
    s->bundle = pattern;
    std::atexit([] {
      std::error_code ignored;
      fs::remove_all(frameStage()->bundle, ignored);
    });
    const fs::path source(vxbench::buildpaths::kSourceDir);
    fs::copy(source / "resources" / "images", s->bundle / "images", fs::copy_options::recursive);
    for (const char* pack : {"r1", "m1"}) {
      if (!platform::zip::unzipFile(source / "tools/standin/resources/images/fight/ani" / (std::string(pack) + ".qy"),
                                    s->bundle / "images/fight/ani")
               .ok()) {
        return s;
      }
    }
    VxFileUtils::sharedFileUtils()->setBundle(s->bundle);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    s->scene = VxScene::node();
    VxDirector::sharedDirector()->runWithScene(s->scene);
    // The entries' hand-backs go nowhere: only the drawing is measured.
    FightCharacter::setHandBackForTesting([](FightCharacter*) {});
    FightPlayer::setSpeedFactor(1.0f);
    s->layer = FightPlayer::node();
    s->scene->addChild(s->layer);
    s->group1 = FightGroup::create();
    s->group2 = FightGroup::create();
    s->group1->setPlayer(s->layer.get());
    s->group2->setPlayer(s->layer.get());
    s->group1->setTargetGroup(s->group2.get());
    s->group2->setTargetGroup(s->group1.get());
    const std::string t1 = frameTeam(0, "m1");
    const std::string t2 = frameTeam(1, "r1");
    s->group1->setGroupInfo(t1);
    s->group2->setGroupInfo(t2);
    s->group1->setGroupTeam(t1);
    s->group2->setGroupTeam(t2);
    for (FightGroup* group : {s->group1.get(), s->group2.get()}) {
      for (const auto& character : group->groups()) {
        character->action(fmt::format("31:{}.{}:7:1:st_burn", group->groupId(), character->index()));
      }
    }
    // The pictures decode, the tips rise and leave.
    platform::RunLoop::main().runUntil([] { return AnimationHelper::liveLoads().empty(); }, 10.0);
    for (int frame = 0; frame < 120; ++frame) {
      platform::RunLoop::main().runOnce();
      VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
    }
    s->ready = true;
    return s;
  }();
  return made;
}

void BM_PlaybackFrameThirtyCharacters(benchmark::State& state) {
  FrameStage* s = frameStage();
  if (!s->ready) {
    state.SkipWithError("no headless GL context or battle pictures");
    return;
  }
  std::vector<FightCharacter*> all;
  for (FightGroup* group : {s->group1.get(), s->group2.get()}) {
    for (const auto& character : group->groups()) all.push_back(character.get());
  }
  std::size_t next = 0;
  std::size_t numbers = 0;
  std::size_t draws = 0;
  const std::int64_t glBefore = glcalltimer::threadGLNanos();
  const std::int64_t cpuBefore = mainThreadCpuNanos();
  const auto wallBefore = std::chrono::steady_clock::now();
  for (auto _ : state) {
    // A number on the next character; its HP stays the same, so the bars
    // keep drawing.
    FightCharacter* hit = all[next++ % all.size()];
    hit->cutHP(next % 2 ? -35 : 35, 800, false, false, false);
    ++numbers;
    platform::RunLoop::main().runOnce();
    VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
    const unsigned int drawsBefore = vxDrawCallCount;
    drawFrame(s->scene.get());
    draws += vxDrawCallCount - drawsBefore;
  }
  const double wallNanos = static_cast<double>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - wallBefore)
          .count());
  const auto glNanos = static_cast<double>(glcalltimer::threadGLNanos() - glBefore);
  const auto cpuNanos = static_cast<double>(mainThreadCpuNanos() - cpuBefore);
  state.counters["characters"] = static_cast<double>(all.size());
  state.counters["draws_per_frame"] =
      benchmark::Counter(static_cast<double>(draws), benchmark::Counter::kAvgIterations);
  state.counters["numbers"] = static_cast<double>(numbers);
  // Per frame, in microseconds: the main thread's CPU time, and its time
  // inside GL calls (waiting for the rasteriser's threads in glFinish
  // included); and the share of the frame's real time spent inside GL calls.
  state.counters["main_cpu_us"] = benchmark::Counter(cpuNanos / 1e3, benchmark::Counter::kAvgIterations);
  state.counters["gl_us"] = benchmark::Counter(glNanos / 1e3, benchmark::Counter::kAvgIterations);
  state.counters["gl_share"] = wallNanos > 0 ? glNanos / wallNanos : 0.0;
}
BENCHMARK(BM_PlaybackFrameThirtyCharacters)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace battleframe

int main(int argc, char** argv) {
  // The static tables and the player state live in a scratch home.
  if (benchScratchHome().empty()) return 1;
  if (!storeBattleWorld()) return 1;
  storeBattlePlayer();

  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();

  GameConfigure::stopAll();
  GameDB::stopAll();
  return 0;
}
