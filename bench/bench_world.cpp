// The world's hot paths. Path search: a walk's search (forward and backward,
// getBasePathFrom) and a single search on a 200 x 200 logic map with random
// obstacles and walls with gaps, across the map and over a short distance.
// Each reports time per walk.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>

#include "world/AStarPathFinder.h"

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

}  // namespace
