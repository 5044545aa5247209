// The world's hot paths. Path search: a walk's search (forward and backward,
// getBasePathFrom) and a single search on a 200 x 200 logic map with random
// obstacles and walls with gaps, across the map and over a short distance.
// Each reports time per walk. Role figures: a figure's first turn and run
// (setRoleDir, showRuning: 12 frames of 256 x 256 each for the new facing's
// stand and run), with its pictures not yet decoded (cold) and decoded
// (warm), on the main thread of a headless GL context. Cold pictures decode
// on the texture loader: the time is the main thread's, and "shown_ms" the
// wall time until the run frames are in.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "HeadlessStage.h"
#include "engine/core/VxScene.h"
#include "engine/nodes/VxSpriteFrameCache.h"
#include "engine/render/VxTextureCache.h"
#include "engine/support/VxFileUtils.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/PngCodec.h"
#include "ui/GameHooks.h"
#include "world/AStarPathFinder.h"
#include "world/AnimationRole.h"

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

struct RoleStage {
  HeadlessStage headless;
  RoleBundle bundle;
  Ref<VxScene> scene;
};

RoleStage* roleStage() {
  static auto* made = [] {
    auto* s = new RoleStage{makeHeadlessStage(960, 640), RoleBundle{}, nullptr};
    if (!s->headless.gl) return s;
    VxFileUtils::sharedFileUtils()->setBundle(s->bundle.root);
    VxFileUtils::sharedFileUtils()->purgeCachedEntries();
    gameui::gameHooks().resourcePath = [](int type, const std::string& name) {
      return type == AnimationRole::kResourceType ? "images/animations/role/" + name : std::string();
    };
    s->scene = VxScene::node();
    VxDirector::sharedDirector()->runWithScene(s->scene);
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
  if (!stage) {
    state.SkipWithError("no headless GL context");
    return;
  }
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

}  // namespace
