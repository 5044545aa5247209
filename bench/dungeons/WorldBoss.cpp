// The world boss's screen over the bundle's pictures, on a headless GL
// context at 960 x 640.
//
// BossRankingPush/0: a ranking push of ten players handed to the listening
// screen, which rebuilds its ten rows (the pushes of a fight: the same
// players, one with more damage, two places swapped every fifth push; a
// row's label is rendered again only when its text changed). Goal: under
// 2 ms. Measured (bench preset, llvmpipe, this machine shared with other
// builds, load 10-12): 0.19-0.20 ms. BossRankingPush/1: every row's name and
// share new, twenty shadowed labels rendered again (60-75 us each, the blur
// and the painting kept to the pixels the glyphs reach): 1.2-1.6 ms with the
// machine as loaded. After the timed runs, 1,000 more pushes
// (a frame drawn every 100) and the live GL textures counted before and
// after: the counters "textures_before" and "textures_after_1000" stay the
// same, the rows replaced letting their textures go.
//
// BossMapFrame: one frame of the boss's valley (the sample world's design)
// with 30 other players standing with their names and guilds, the boss's
// figure, the fire wall, the information panel's two bars trailing an HP
// push every second, the ranking's ten rows and the cool-down's countdown.
// Goal: under 2 ms of the main thread's CPU a frame on llvmpipe (the real
// time includes the rasteriser's threads). Measured: 1.5-1.6 ms of CPU,
// 11-13 ms of wall time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <GLES2/gl2.h>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "MapBenchStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/WorldBossManager.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/support/VxFileUtils.h"
#include "net/GameConnection.h"
#include "net/GameConnectionRequest.h"
#include "net/gameNotifications.h"
#include "platform/foundation/GeometryText.h"
#include "tools/world-maps/WorldMaps.h"
#include "ui/GameHooks.h"
#include "world/GameLayer.h"
#include "world/MapCipher.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

namespace fs = std::filesystem;

struct BossBenchStage : BenchSceneStage {
  fs::path folder;
};

void bossBenchWrite(const fs::path& path, const platform::Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The valley's logic map (its walls, the boss's place and the fire wall) and
// a display map of one ground layer.
void bossBenchWriteMaps(const fs::path& folder) {
  const worldmaps::MapFiles files = worldmaps::buildMapFiles(worldmaps::worldBossDesign());
  worldmaps::TmxMap display = files.logic;
  display.groups.clear();
  display.layers.resize(1);
  display.layers[0].name = "ground";
  std::fill(display.layers[0].gids.begin(), display.layers[0].gids.end(), 1u);
  const worldmaps::TmxMap* logic = &files.logic;
  for (const auto& [suffix, map] :
       {std::pair{"-a.map", logic}, std::pair{"-m.map", &std::as_const(display)}}) {
    bossBenchWrite(
        folder / "gmaps" / (std::string("bossbench") + suffix),
        worldmap::encodeMapFile(platform::asView(worldmaps::writeTmx(*map)), kGameDefaultMapPassPhrase));
  }
}

BossBenchStage* bossBenchStage() {
  static BossBenchStage* made = [] {
    auto* s = new BossBenchStage{};
    s->folder = benchBundleHome();
    if (s->folder.empty()) return s;
    bossBenchWriteMaps(s->folder);
    if (!openBenchSceneStage(*s, 960, 640, s->folder, &gameui::gameHooks().gameScene)) return s;
    GameDB::shared()->writeDB(platform::Dict{{"bossCdCoin2", 2}}, "setting");
    return s;
  }();
  return made->scene ? made : nullptr;
}

// The boss's screen on the stage, the event open with a boss of 5,000,000
// HP (its requests wait unsent and are dropped).
WorldBossManager* bossBenchScreen(BossBenchStage* s) {
  WorldBossManager::stopAll();
  WorldBossManager::startAll();
  WorldBossState& boss = WorldBossManager::state();
  boss.bossState = WorldBossManager::kStateOpen;
  boss.bossMonsterId = 9001;
  boss.bossHp = 3'000'000;
  boss.bossMaxHp = 5'000'000;
  WorldBossManager* screen = WorldBossManager::shared();
  s->scene->addChild(Ref<VxNode>(screen), 10);
  GameConnectionRequest::removeAll();
  return screen;
}

// The ranking as the server pushes it. During a fight (`everyRow` NO): the
// same ten players, one of them with a battle's damage more than at the last
// push, and every fifth push two neighbours changing places. Otherwise every
// row's name and share are new.
void bossBenchRankPush(int round, bool everyRow = false) {
  platform::List names, hurts;
  for (int i = 0; i < 10; ++i) {
    const int swap = round / 5 % 9;
    const int place = round % 5 == 0 && (i == swap || i == swap + 1) ? (i == swap ? i + 1 : i - 1) : i;
    const int player = everyRow ? (round * 10 + place) % 997 : place;
    names.emplace_back("玩家" + std::to_string(1000 + player));
    const std::int64_t fights = round / 10 + (i < round % 10 ? 1 : 0);
    hurts.emplace_back(everyRow ? 900'000 - 50'000 * i + 7'919 * round % 40'000
                                : 900'000 - 50'000 * i + 60'000 * fights);
  }
  GameConnection::post(kConnPost_WorldBoss_Rank,
                       platform::Value(platform::Dict{{"names", names}, {"hurts", hurts}}));
}

// The GL textures alive now: names up to a fresh one that are textures.
int bossBenchLiveTextures() {
  GLuint probe = 0;
  glGenTextures(1, &probe);
  int live = 0;
  for (GLuint name = 1; name < probe + 1000; ++name) live += name != probe && glIsTexture(name) ? 1 : 0;
  glDeleteTextures(1, &probe);
  return live;
}

void BM_BossRankingPush(benchmark::State& state) {
  BossBenchStage* s = bossBenchStage();
  if (!readyOrSkip(state, s)) return;
  WorldBossManager* screen = bossBenchScreen(s);
  const bool everyRow = state.range(0) == 1;
  int round = 0;
  for (auto _ : state) bossBenchRankPush(++round, everyRow);
  if (!screen->bossRank() || screen->bossRank()->rowCount() != 10)
    state.SkipWithError("the ranking has no 10 rows");
  drawFrame(s->scene.get());
  const int before = bossBenchLiveTextures();
  for (int i = 0; i < 1000; ++i) {
    bossBenchRankPush(++round, everyRow);
    if (i % 100 == 99) drawFrame(s->scene.get());
  }
  drawFrame(s->scene.get());
  state.counters["textures_before"] = before;
  state.counters["textures_after_1000"] = bossBenchLiveTextures();
  WorldBossManager::stopAll();
}
BENCHMARK(BM_BossRankingPush)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_BossMapFrame(benchmark::State& state) {
  BossBenchStage* s = bossBenchStage();
  if (!readyOrSkip(state, s)) return;
  // The valley on the world layer with the own player and 30 others.
  GameLayer* layer = GameLayer::shared();
  if (!layer->parent()) s->scene->addChild(Ref<VxNode>(layer), 0);
  RoleManager::stopAll();
  MapManager* map = MapManager::shared();
  if (!map->parent()) layer->content()->addChild(Ref<VxNode>(map), -1);
  map->loadMapByMapFile(std::string("bossbench"));
  map->setMapId(WorldBossManager::kMapId);
  map->setMapType(WorldBossManager::kMapType);
  map->setStartPoint(CGPoint{12, 14});
  map->setIsLoadMapOver(true);
  platform::Dict player{{"id", 1}, {"rid", 1}, {"name", "Own"}, {"mapId", 1005}, {"pos", "{12, 14}"}};
  GameConfigure::shared().initPlayerData(platform::Dict{{"player", player}});
  RoleManager::shared()->loadPlayer();
  RoleManager::shared()->setMaxPlayerCount(60);
  platform::List enters;
  for (int i = 0; i < 30; ++i) {
    const platform::Point tile{static_cast<float>(3 + (i % 10) * 2),
                               static_cast<float>(i < 10 ? 11 : 12 + i / 10)};
    enters.push_back(platform::List{100 + i, "玩家" + std::to_string(100 + i), 40, 1, 0, 0,
                                    platform::stringFromPoint(tile), 0, "公会" + std::to_string(i % 5)});
  }
  GameConnection::post(kConnPost_MapPush, platform::Value(platform::Dict{{"mid", 1005}, {"enters", enters}}));
  for (int frame = 0; frame < 240; ++frame) VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
  if (RoleManager::shared()->players().size() != 30) {
    state.SkipWithError("the players did not show");
    RoleManager::stopAll();
    return;
  }

  WorldBossManager* screen = bossBenchScreen(s);
  bossBenchRankPush(1);
  screen->startCombatCool(3725, 3725);
  screen->bossRank()->updatePlayerHurt(0.05f, 250'000);
  const CGPoint middle = map->getTileToPosition(CGPoint{12, 9});
  layer->content()->setPosition(CGPoint{480 - middle.x, 320 - middle.y});
  std::int64_t hp = 3'000'000;
  int frame = 0;
  for (auto _ : state) {
    // An HP push every second: the delayed bar trails it.
    if (++frame % 60 == 0) {
      hp = hp > 200'000 ? hp - 150'000 : 3'000'000;
      GameConnection::post(kConnPost_WorldBoss_Hurts, platform::Value(platform::Dict{{"hp", hp}}));
    }
    VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
    drawFrame(s->scene.get());
  }
  WorldBossManager::stopAll();
  RoleManager::stopAll();
}
BENCHMARK(BM_BossMapFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
