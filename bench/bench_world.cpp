// The world's hot paths. Path search: a walk's search (forward and backward,
// getBasePathFrom) and a single search on a 200 x 200 logic map with random
// obstacles and walls with gaps, across the map and over a short distance.
// Each reports time per walk. Role figures: a figure's first turn and run
// (setRoleDir, showRuning: 12 frames of 256 x 256 each for the new facing's
// stand and run), with its pictures not yet decoded (cold) and decoded
// (warm), on the main thread of a headless GL context. Cold pictures decode
// on the texture loader: the time is the main thread's, and "shown_ms" the
// wall time until the run frames are in.
//
// Players on the map, on the headless GL context at 960 x 640: a frame of 50
// players walking with their names and guild names (the CPU time is the main
// thread's, the engine's share; the real time the whole frame with the
// software rasteriser's threads); a map push moving 50 players on a 128 x 128
// map, until every walk has started (the searches run on several cores); and
// a tap on a 200 x 200 map until its "move" is written.
//
// Stages: a frame of that map with the HUD and 30 stage monsters checking
// (patrolling and watching), and one check tick of the 30 monsters alone.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BuildPaths.h"
#include "HeadlessStage.h"
#include "MapBenchStage.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "data/playerRecord.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxScheduler.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "hud/GameUI.h"
#include "hud/installHudHooks.h"
#include "net/GameConnection.h"
#include "net/GameLinkSocket.h"
#include "net/gameNotifications.h"
#include "platform/foundation/GeometryText.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/PngCodec.h"
#include "tools/world-maps/WorldMaps.h"
#include "ui/GameHooks.h"
#include "world/AStarPathFinder.h"
#include "world/AnimationRole.h"
#include "world/GameLayer.h"
#include "world/GameTipsHelper.h"
#include "world/MapCipher.h"
#include "world/MapManager.h"
#include "world/Monster.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/StageManager.h"
#include "world/WorldHooks.h"

namespace {

constexpr int kCells = 200;

// 15 % random obstacles, and every 25 columns a wall with three gaps.
std::shared_ptr<const AStarPathFinder::Grid> obstacleGrid() {
  auto grid = std::make_shared<AStarPathFinder::Grid>();
  grid->width = grid->height = kCells;
  grid->walkable.assign(kCells * kCells, 1);
  std::mt19937 random(42);
  for (auto& cell : grid->walkable) cell = random() % 100 < 15 ? 0 : 1;
  for (int x = 25; x < kCells; x += 25) {
    for (int y = 0; y < kCells; ++y) {
      const bool gap = y % 67 == (x / 25) * 7 % 67;
      grid->walkable[static_cast<std::size_t>(y * kCells + x)] = gap ? 1 : 0;
    }
  }
  // Corners and their neighbours open, so that the walks have ends.
  for (int d = 0; d < 3; ++d) {
    for (int e = 0; e < 3; ++e) {
      grid->walkable[static_cast<std::size_t>(d * kCells + e)] = 1;
      grid->walkable[static_cast<std::size_t>((kCells - 1 - d) * kCells + (kCells - 1 - e))] = 1;
      grid->walkable[static_cast<std::size_t>((100 + d) * kCells + 100 + e)] = 1;
      grid->walkable[static_cast<std::size_t>((110 + d) * kCells + 112 + e)] = 1;
    }
  }
  return grid;
}

AStarPathFinder::Snapshot snapshot() {
  static const auto grid = obstacleGrid();
  return AStarPathFinder::Snapshot{grid, std::make_shared<std::atomic<bool>>(false), true};
}

void walk(benchmark::State& state, CGPoint from, CGPoint to) {
  const auto snap = snapshot();
  std::size_t nodes = 0;
  for (auto _ : state) {
    auto path = AStarPathFinder::getBasePathFrom(snap, from, to);
    nodes = path.size();
    benchmark::DoNotOptimize(path);
  }
  if (nodes == 0) state.SkipWithError("no path");
  state.counters["nodes"] = static_cast<double>(nodes);
}

void BM_WalkAcrossMap(benchmark::State& state) {
  walk(state, CGPoint{0, 0}, CGPoint{kCells - 1, kCells - 1});
}
BENCHMARK(BM_WalkAcrossMap)->Unit(benchmark::kMicrosecond);

void BM_WalkShort(benchmark::State& state) { walk(state, CGPoint{100, 100}, CGPoint{112, 110}); }
BENCHMARK(BM_WalkShort)->Unit(benchmark::kMicrosecond);

void BM_SearchAcrossMap(benchmark::State& state) {
  const auto snap = snapshot();
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        AStarPathFinder::findPathFrom(snap, CGPoint{0, 0}, CGPoint{kCells - 1, kCells - 1}));
  }
}
BENCHMARK(BM_SearchAcrossMap)->Unit(benchmark::kMicrosecond);

// ---- Role figures ----

namespace fs = std::filesystem;

constexpr int kFrameSide = 256;
constexpr int kFramesPerAction = 12;
constexpr int kRoleId = 1;

// A scratch bundle holding one role's pack: stand facing 5 (where a figure
// starts), stand and run facing 3 (where it turns), removed at exit.
struct RoleBundle {
  fs::path root;
  RoleBundle() {
    root = fs::temp_directory_path() / ("bench_world." + std::to_string(::getpid()));
    const fs::path pack = root / "images/animations/role" / ("r" + std::to_string(kRoleId));
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kFrameSide) * kFrameSide * 4);
    std::mt19937 random(7);
    for (const char* folder : {"1/5", "1/3", "2/3"}) {
      fs::create_directories(pack / folder);
      for (int i = 0; i < kFramesPerAction; ++i) {
        // A figure-like picture: a gradient body with some noise, clear around it.
        for (int y = 0; y < kFrameSide; ++y) {
          for (int x = 0; x < kFrameSide; ++x) {
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * kFrameSide + x) * 4];
            const bool body = x > 64 && x < 192 && y > 16 + i;
            p[0] = static_cast<std::uint8_t>(x + i * 9);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = static_cast<std::uint8_t>(random() & 0x3f);
            p[3] = body ? 255 : 0;
          }
        }
        platform::writePng(pack / folder / (std::to_string(i) + ".png"), pixels.data(), kFrameSide,
                           kFrameSide, static_cast<std::size_t>(kFrameSide) * 4);
      }
    }
  }
  ~RoleBundle() {
    std::error_code error;
    fs::remove_all(root, error);
  }
};

struct RoleStage : BenchSceneStage {
  RoleBundle bundle;
};

RoleStage* roleStage() {
  static auto* made = [] {
    auto* s = new RoleStage{};
    if (!openBenchSceneStage(*s, 960, 640, s->bundle.root, nullptr)) return s;
    gameui::gameHooks().resourcePath = [](int type, const std::string& name) {
      return type == AnimationRole::kResourceType ? "images/animations/role/" + name : std::string();
    };
    return s;
  }();
  return made->scene ? made : nullptr;
}

// A figure standing facing 5 on the scene.
Ref<AnimationRole> standingRole(VxNode* scene) {
  auto role = AnimationRole::node();
  scene->addChild(role);
  role->setRoleId(kRoleId);
  role->showRole();
  return role;
}

void firstTurnAndRun(benchmark::State& state, bool cold) {
  RoleStage* stage = roleStage();
  if (!readyOrSkip(state, stage)) return;
  VxNode* scene = stage->scene.get();
  {
    // The pictures must be there, and the warm case starts with them decoded.
    auto role = standingRole(scene);
    auto& loop = platform::RunLoop::main();
    loop.runUntil([&] { return !role->isLoading(); }, 10.0);
    role->setRoleDir(3);
    loop.runUntil([&] { return !role->isLoading(); }, 10.0);
    role->showRuning();
    loop.runUntil([&] { return !role->isLoading(); }, 10.0);
    const bool complete = role->isHasRole() && role->runFrames().size() == kFramesPerAction;
    role->removeFromParentAndCleanup(true);
    if (!complete) {
      state.SkipWithError("the role's pack did not load");
      return;
    }
  }
  std::chrono::steady_clock::duration shown{};
  for (auto _ : state) {
    state.PauseTiming();
    auto role = standingRole(scene);
    platform::RunLoop::main().runUntil([&] { return !role->isLoading(); }, 10.0);
    if (cold) {
      // Only the new facing's pictures are still to decode.
      VxSpriteFrameCache::purgeSharedSpriteFrameCache();
      VxTextureCache::purgeSharedTextureCache();
    }
    state.ResumeTiming();
    const auto asked = std::chrono::steady_clock::now();
    role->setRoleDir(3);
    role->showRuning();
    state.PauseTiming();
    if (!platform::RunLoop::main().runUntil([&] { return !role->isLoading(); }, 10.0) ||
        role->runFrames().size() != kFramesPerAction) {
      state.SkipWithError("the run frames did not come");
      break;
    }
    shown += std::chrono::steady_clock::now() - asked;
    benchmark::DoNotOptimize(role->runFrames().data());
    role->removeFromParentAndCleanup(true);
    role = nullptr;
    state.ResumeTiming();
  }
  if (state.iterations() > 0) {
    state.counters["shown_ms"] =
        std::chrono::duration<double, std::milli>(shown).count() / static_cast<double>(state.iterations());
  }
}

void BM_RoleFirstTurnAndRunCold(benchmark::State& state) { firstTurnAndRun(state, true); }
BENCHMARK(BM_RoleFirstTurnAndRunCold)->Unit(benchmark::kMillisecond);

void BM_RoleFirstTurnAndRunWarm(benchmark::State& state) { firstTurnAndRun(state, false); }
BENCHMARK(BM_RoleFirstTurnAndRunWarm)->Unit(benchmark::kMicrosecond);

// ---- Players on the map

// Counts what the link writes.
struct CountingSocket : GameLinkSocket {
  int writes = 0;
  void write(platform::Bytes, std::int64_t) override { ++writes; }
  void read(std::int64_t, std::size_t) override {}
  void close() override {}
};

struct World {
  bool ready = false;
  fs::path folder;
  Ref<VxScene> scene;
  CountingSocket socket;
};

void writeFile(const fs::path& path, const platform::Bytes& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// "gmaps/<name>-a.map" (an open "collide" layer of cells x cells, a wall with
// gaps every 16 columns) and a display map of the same size.
void writeMaps(const fs::path& folder, const std::string& name, int cells) {
  worldmaps::TmxMap logic;
  logic.width = logic.height = cells;
  logic.tilesets.push_back(worldmaps::TmxTileset{"logic", 1, 64, 64, "logic.png", 64, 64});
  worldmaps::TmxLayer collide{"collide", cells, cells, std::vector<std::uint32_t>(static_cast<std::size_t>(cells * cells), 1),
                              true, "gzip"};
  for (int x = 16; x < cells; x += 16) {
    for (int y = 0; y < cells; ++y) {
      if (y % 20 != 7) collide.gids[static_cast<std::size_t>(y * cells + x)] = 0;
    }
  }
  logic.layers.push_back(std::move(collide));
  worldmaps::TmxMap display = logic;
  display.layers[0].name = "ground";
  std::fill(display.layers[0].gids.begin(), display.layers[0].gids.end(), 1u);
  for (const auto& [suffix, map] : {std::pair{"-a.map", &logic}, std::pair{"-m.map", &display}}) {
    writeFile(folder / "gmaps" / (name + suffix),
              worldmap::encodeMapFile(platform::asView(worldmaps::writeTmx(*map)), kGameDefaultMapPassPhrase));
  }
}

World* world() {
  static World* made = [] {
    auto* w = new World;
    // The role figures' GL context and scene, with a bundle of our own.
    RoleStage* stage = roleStage();
    if (!stage) return w;
    w->folder = benchBundleHome();
    if (w->folder.empty()) return w;
    writeMaps(w->folder, "bench128", 128);
    writeMaps(w->folder, "bench200", 200);
    VxFileUtils::sharedFileUtils()->setBundle(w->folder);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    VxSpriteFrameCache::purgeSharedSpriteFrameCache();
    VxTextureCache::purgeSharedTextureCache();
    w->scene = stage->scene;
    VxDirector::sharedDirector()->drawScene();
    w->scene->addChild(Ref<VxNode>(GameLayer::shared()), 0);
    GameConnection::share().setLinkSocket(&w->socket);
    w->ready = true;
    return w;
  }();
  return made;
}

// The map `name` shown on the world layer as map 1 of type 1, with the own
// player (player 1) on tile (2, 2) and room for 60 other players.
MapManager* showMap(const std::string& name) {
  RoleManager::stopAll();
  MapManager* map = MapManager::shared();
  if (!map->parent()) GameLayer::shared()->content()->addChild(Ref<VxNode>(map), -1);
  map->loadMapByMapFile(name);
  map->setMapId(1);
  map->setMapType(1);
  map->setStartPoint(CGPoint{2, 2});
  map->setIsLoadMapOver(true);
  platform::Dict player{{"id", 1}, {"rid", 1}, {"name", "Own"}, {"mapId", 1}, {"pos", "{2, 2}"}};
  GameConfigure::shared().initPlayerData(platform::Dict{{"player", player}});
  GameConfigure::shared().setIsCanSendMove(true);
  RoleManager::shared()->loadPlayer();
  RoleManager::shared()->setMaxPlayerCount(60);
  return map;
}

platform::Value entryAt(int id, int x, int y) {
  return platform::Value(platform::List{id, "玩家" + std::to_string(id), 10, 1, 0, 0,
                                        platform::stringFromPoint(platform::Point{static_cast<float>(x), static_cast<float>(y)}),
                                        0, "公会" + std::to_string(id % 7)});
}

// 50 players entered by one push, shown once their start delays passed.
void enterFifty(int across) {
  platform::List enters;
  for (int i = 0; i < 50; ++i) enters.push_back(entryAt(100 + i, 3 + (i % 10) * (across / 12), 3 + (i / 10) * 2));
  GameConnection::post(kConnPost_MapPush, platform::Value(platform::Dict{{"mid", 1}, {"enters", enters}}));
  for (int frame = 0; frame < 240; ++frame) VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
}

void BM_FiftyPlayersWalkingWithNames(benchmark::State& state) {
  World* w = world();
  if (!readyOrSkip(state, w->ready)) return;
  showMap("bench128");
  enterFifty(40);
  const auto& players = RoleManager::shared()->players();
  if (players.size() != 50 || RoleManager::shared()->getOtherPlayerShowCount() != 50) {
    state.SkipWithError("the players did not show");
    return;
  }
  // Each walks back and forth along its row, 600 points each way.
  auto walk = [](RolePlayer* role) {
    const CGPoint at = role->position();
    const float to = at.x < 1000 ? at.x + 600 : at.x - 600;
    role->actionMove()->moveTo({ActionMove::Item{platform::stringFromPoint(platform::Point{to, at.y})}});
  };
  for (const auto& role : players) walk(role.get());
  GameLayer::shared()->content()->setPosition(CGPoint{0, -100});
  for (auto _ : state) {
    VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
    for (const auto& role : players) {
      if (!role->isMoving()) walk(role.get());
    }
    drawFrame(w->scene.get());
  }
  RoleManager::stopAll();
}
BENCHMARK(BM_FiftyPlayersWalkingWithNames)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PushMovingFiftyPlayers(benchmark::State& state) {
  World* w = world();
  if (!readyOrSkip(state, w->ready)) return;
  showMap("bench128");
  enterFifty(120);
  const auto& players = RoleManager::shared()->players();
  if (players.size() != 50) {
    state.SkipWithError("the players did not enter");
    return;
  }
  bool far = false;
  for (auto _ : state) {
    // Every player to a tile across the walls, alternately left and right.
    far = !far;
    platform::List moves;
    for (int i = 0; i < 50; ++i) {
      const int x = far ? 122 - (i % 10) : 3 + (i % 10);  // no wall column among them
      moves.push_back(platform::Value(platform::List{100 + i, platform::stringFromPoint(platform::Point{
                                                                  static_cast<float>(x), static_cast<float>(60 + i)})}));
    }
    GameConnection::post(kConnPost_MapPush, platform::Value(platform::Dict{{"mid", 1}, {"moves", moves}}));
    const bool started = platform::RunLoop::main().runUntil(
        [&players] {
          for (const auto& role : players) {
            if (!role->isMoving()) return false;
          }
          return true;
        },
        10.0);
    if (!started) {
      state.SkipWithError("not every walk started");
      break;
    }
    state.PauseTiming();
    for (const auto& role : players) role->stopMove();
    state.ResumeTiming();
  }
  RoleManager::stopAll();
}
BENCHMARK(BM_PushMovingFiftyPlayers)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TapToMoveWritten(benchmark::State& state) {
  World* w = world();
  if (!readyOrSkip(state, w->ready)) return;
  MapManager* map = showMap("bench200");
  RolePlayer* player = RoleManager::shared()->player();
  if (!player) {
    state.SkipWithError("no player");
    return;
  }
  bool far = false;
  for (auto _ : state) {
    far = !far;
    const int written = w->socket.writes;
    RoleManager::shared()->movePlayerTo(map->getTileToPosition(far ? CGPoint{190, 150} : CGPoint{2, 2}));
    if (!platform::RunLoop::main().runUntil([w, written] { return w->socket.writes > written; }, 10.0)) {
      state.SkipWithError("no move written");
      break;
    }
    state.PauseTiming();
    player->stopMove();
    player->setPosition(map->getTileToPosition(far ? CGPoint{190, 150} : CGPoint{2, 2}));
    state.ResumeTiming();
  }
  RoleManager::stopAll();
}
BENCHMARK(BM_TapToMoveWritten)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ---- Upgrade tips ----

// A player with 500 heroes and 100 formations, tables to match: 600 role
// rows with "invs" texts, 100 formations with 20 levels each, weapon levels.
bool tipsWorld() {
  static const bool ready = [] {
    if (!world()->ready) return false;
    GameDB& db = *GameDB::shared();
    platform::Dict armExp;
    for (int level = 1; level <= 100; ++level) armExp[std::to_string(level)] = platform::Dict{{"exp", level * 50}};
    if (!db.writeDB(armExp, "arm_exp")) return false;
    platform::Dict positions;
    for (int id = 1; id <= 100; ++id) {
      positions[std::to_string(id)] = platform::Dict{{"id", id}};
      platform::Dict levels;
      for (int level = 1; level <= 20; ++level) {
        levels[std::to_string(level)] = platform::Dict{{"lockLevel", level * 3}, {"lockTask", id % 7 == 0 ? 0 : id * 11}};
      }
      if (!db.writeDB(levels, "pos_level_" + std::to_string(id))) return false;
    }
    if (!db.writeDB(positions, "position")) return false;
    platform::Dict roles;
    for (int id = 1; id <= 600; ++id) {
      roles[std::to_string(id)] = platform::Dict{
          {"invLV", id % 40}, {"invs", "tid:" + std::to_string(id * 3) + "|rid:" + std::to_string(id / 2)}};
    }
    if (!db.writeDB(roles, "role")) return false;
    platform::List heroes;
    for (int i = 1; i <= 500; ++i) heroes.push_back(platform::Dict{{"id", i}, {"rid", i}, {"armLevel", i % 90}});
    platform::List formations;
    for (int i = 1; i <= 100; i += 2) formations.push_back(platform::Dict{{"posId", i}, {"level", i % 20 + 1}});
    std::vector<std::uint32_t> quests(200, 0x5555'5555u);
    platform::Dict record{
        {"player", platform::Dict{{"id", 7}, {"level", 60}, {"train", 2500}}},
        {"roles", heroes},
        {"position", formations},
        {"task", platform::Dict{{"tasks", platform::List()}, {"taskIds", playerrecord::completedQuestsText(quests)}}}};
    GameConfigure::shared().initPlayerData(record);
    return true;
  }();
  return ready;
}

// The copy a check takes on the main thread.
void BM_TipsSnapshot(benchmark::State& state) {
  if (!tipsWorld()) {
    state.SkipWithError("no world");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(GameTipsHelper::takeSnapshot());
}
BENCHMARK(BM_TipsSnapshot)->Unit(benchmark::kMicrosecond);

// The count over 500 heroes and 100 formations, off the main thread in the game.
void BM_TipsCount(benchmark::State& state) {
  if (!tipsWorld()) {
    state.SkipWithError("no world");
    return;
  }
  const GameTipsHelper::Snapshot snapshot = GameTipsHelper::takeSnapshot();
  GameTipsHelper::Counts counts;
  for (auto _ : state) benchmark::DoNotOptimize(counts = GameTipsHelper::count(snapshot));
  state.counters["roles"] = counts.role;
  state.counters["arms"] = counts.arm;
  state.counters["formations"] = counts.pos;
}
BENCHMARK(BM_TipsCount)->Unit(benchmark::kMicrosecond);

// ---- Stage monsters

// Stage 1 on "bench128" with 30 monsters (types 1 and 2 by turns) on tiles
// right of and below the player's (2, 2), which is the start tile: none of
// them sees him pass, so the type-1 ones patrol and the type-2 ones wait.
// The HUD shows over the map, the camera on the monsters. Null without them.
StageManager* placeThirtyStageMonsters(World* w) {
  showMap("bench128");
  gameworld::worldHooks().checkStageMonsterInit = [] { return true; };
  platform::Dict monsters;
  std::string entries;
  for (int i = 0; i < 30; ++i) {
    const int id = 301 + i % 2;
    monsters[std::to_string(id)] = platform::Dict{{"id", id}, {"type", 1 + i % 2}, {"offset", 10}, {"body", 1}};
    if (!entries.empty()) entries += "|";
    entries += std::to_string(id) + ":{" + std::to_string(4 + (i % 10) * 3) + ", " + std::to_string(4 + (i / 10) * 3) +
               "}:" + std::to_string(i + 1);
  }
  if (!GameDB::shared()->writeDB(monsters, "monster") ||
      !GameDB::shared()->writeDB(platform::Dict{{"1", platform::Dict{{"id", 1}, {"mapId", 1}, {"monster", entries}}}},
                                 "stage")) {
    return nullptr;
  }
  GameConfigure::shared().setUserStage(1, 0);
  StageManager::stopAll();
  StageManager* stage = StageManager::shared();
  stage->checkStageOnInit();
  stage->checkStageRunOnMap();
  if (!stage->monsters() || stage->monsters()->size() != 30) return nullptr;
  installHudHooks();  // the world reaches the HUD, as in the client
  GameUI* hud = GameUI::shared();
  if (!hud->parent()) w->scene->addChild(Ref<VxNode>(hud), 10);
  hud->displayUI();
  const CGPoint middle = MapManager::shared()->getTileToPosition(CGPoint{18, 8});
  GameLayer::shared()->content()->setPosition(CGPoint{480 - middle.x, 320 - middle.y});
  // Past the checks' first delay.
  for (int frame = 0; frame < 90; ++frame) VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
  return stage;
}

void endStageBench() {
  StageManager::stopAll();
  GameUI::stopAll();
  RoleManager::stopAll();
  gameworld::worldHooks().checkStageMonsterInit = nullptr;
}

// A frame of the map with the HUD and the 30 monsters checking (the CPU time
// is the main thread's; the real time includes the rasteriser's threads).
void BM_StageFrameWithHudAndThirtyMonsters(benchmark::State& state) {
  World* w = world();
  if (!readyOrSkip(state, w->ready)) return;
  if (!placeThirtyStageMonsters(w)) {
    state.SkipWithError("the stage's monsters were not placed");
    endStageBench();
    return;
  }
  for (auto _ : state) {
    VxDirector::sharedDirector()->scheduler()->update(1.0f / 60);
    drawFrame(w->scene.get());
  }
  endStageBench();
}
BENCHMARK(BM_StageFrameWithHudAndThirtyMonsters)->Unit(benchmark::kMicrosecond)->UseRealTime();

// One check tick of the 30 monsters (1/30 s each: patrol beats, walks, the
// watch line and the type-2 reach), without drawing.
void BM_ThirtyStageMonsterChecks(benchmark::State& state) {
  World* w = world();
  if (!readyOrSkip(state, w->ready)) return;
  StageManager* stage = placeThirtyStageMonsters(w);
  if (!stage) {
    state.SkipWithError("the stage's monsters were not placed");
    endStageBench();
    return;
  }
  const std::vector<Ref<Monster>> monsters = *stage->monsters();
  for (auto _ : state) {
    for (const Ref<Monster>& monster : monsters) monster->checkTimer(Monster::kCheckInterval);
  }
  state.counters["monsters"] = static_cast<double>(monsters.size());
  endStageBench();
}
BENCHMARK(BM_ThirtyStageMonsterChecks)->Unit(benchmark::kMicrosecond);

}  // namespace
