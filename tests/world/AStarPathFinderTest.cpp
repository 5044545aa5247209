// The path search: paths on small grids drawn as text, the choice between the
// forward and the backward search, cancelling, and the heap-ordered search
// against a plain search that scans its open list, as the behaviour is
// written, on random grids.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "world/AStarNode.h"
#include "world/AStarOpenQueue.h"
#include "world/AStarPathFinder.h"

namespace {

using Grid = AStarPathFinder::Grid;
using Snapshot = AStarPathFinder::Snapshot;
using Tiles = std::vector<std::pair<int, int>>;

// Rows from the top; '#' is blocked, anything else walkable.
std::shared_ptr<Grid> gridOf(const std::vector<std::string>& rows) {
  auto grid = std::make_shared<Grid>();
  grid->height = static_cast<int>(rows.size());
  grid->width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
  for (const auto& row : rows) {
    for (char c : row) grid->walkable.push_back(c == '#' ? 0 : 1);
  }
  return grid;
}

Snapshot snapshotOf(std::shared_ptr<const Grid> grid, bool diagonal = true,
                    std::shared_ptr<std::atomic<bool>> released = nullptr) {
  if (!released) released = std::make_shared<std::atomic<bool>>(false);
  return Snapshot{std::move(grid), std::move(released), diagonal};
}

CGPoint tile(int x, int y) { return CGPoint{static_cast<float>(x), static_cast<float>(y)}; }

Tiles tilesOf(const AStarPathFinder::Path& path) {
  Tiles tiles;
  for (const auto& node : path) tiles.emplace_back(node->x(), node->y());
  return tiles;
}

// The search exactly as written: an open list scanned whole for the node of
// lowest cost, then lowest H, the first met staying on a tie; the open list
// keeps the order in which nodes were opened. (Membership of the open and
// closed lists is looked up by tile, which answers as a scan of them would.)
Ref<AStarNode> referenceSearch(const Grid& grid, bool diagonal, CGPoint from, CGPoint to) {
  static constexpr int kOffsets[8][2] = {{-1, 1}, {0, 1},   {1, 1},  {-1, 0},
                                         {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
  const auto blocked = [&grid](const AStarNode& n) { return grid.isCollision(n.x(), n.y()); };
  auto start = AStarNode::nodeAtPoint(from);
  auto target = AStarNode::nodeAtPoint(to);
  if (blocked(*start) || blocked(*target)) return nullptr;
  const auto tileOf = [](const AStarNode& n) { return std::pair<int, int>(n.x(), n.y()); };
  std::vector<Ref<AStarNode>> open{start};
  std::map<std::pair<int, int>, Ref<AStarNode>> openByTile{{tileOf(*start), start}};
  std::set<std::pair<int, int>> closed;
  while (!open.empty()) {
    Ref<AStarNode> c = open.front();
    for (const auto& n : open) {
      if (n->cost() < c->cost() || (n->cost() == c->cost() && n->H() < c->H())) c = n;
    }
    if (c->point() == to) return c;
    std::erase_if(open, [&c](const Ref<AStarNode>& n) { return n == c; });
    openByTile.erase(tileOf(*c));
    closed.insert(tileOf(*c));
    for (const auto& o : kOffsets) {
      auto n = AStarNode::nodeAtPoint(CGPoint{c->point().x + o[0], c->point().y + o[1]});
      n->setParent(c.get());
      if (closed.count(tileOf(*n))) continue;
      if (blocked(*n)) {
        closed.insert(tileOf(*n));
        continue;
      }
      const bool diag = o[0] != 0 && o[1] != 0;
      if (diag && !diagonal) continue;
      n->setG(c->G() + (diag ? 14 : 10));
      if (auto found = openByTile.find(tileOf(*n)); found != openByTile.end()) {
        const Ref<AStarNode>& e = found->second;
        const int g = e->G() - e->parent()->G() + c->G();
        if (g < e->G()) {
          e->setG(g);
          e->setParent(c.get());
        }
        continue;
      }
      n->setH((std::abs(n->x() - target->x()) + std::abs(n->y() - target->y())) * 10);
      open.push_back(n);
      openByTile.emplace(tileOf(*n), n);
    }
  }
  return nullptr;
}

// The two chains hold the same tiles, node for node, with the same costs and
// turn counts.
void expectSameChain(const AStarNode* e, const AStarNode* a) {
  for (; e != nullptr && a != nullptr; e = e->parent(), a = a->parent()) {
    ASSERT_EQ(e->point(), a->point());
    EXPECT_EQ(e->G(), a->G());
    EXPECT_EQ(e->cod(), a->cod());
  }
  EXPECT_EQ(e, nullptr);
  EXPECT_EQ(a, nullptr);
}

// A path is a chain of neighbouring walkable tiles from `from` to `to`.
void expectWalkableChain(const Grid& grid, const Tiles& path, std::pair<int, int> from,
                         std::pair<int, int> to) {
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), from);
  EXPECT_EQ(path.back(), to);
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_FALSE(grid.isCollision(path[i].first, path[i].second)) << "step " << i;
    if (i > 0) {
      EXPECT_LE(std::abs(path[i].first - path[i - 1].first), 1);
      EXPECT_LE(std::abs(path[i].second - path[i - 1].second), 1);
      EXPECT_NE(path[i], path[i - 1]);
    }
  }
}

TEST(AStarNodeTest, EqualityHashAndTurnCounting) {
  auto a = AStarNode::nodeAtPoint(tile(3, 7));
  auto b = AStarNode::nodeAtPoint(CGPoint{3.0f, 7.0f});
  EXPECT_TRUE(a->isEqual(b.get()));
  EXPECT_FALSE(a->isEqual(nullptr));
  EXPECT_EQ(a->hash(), (3u << 16) | 7u);
  EXPECT_EQ(AStarNode::nodeAtPoint(tile(1, -1))->hash(), (1u << 16) | 0xFFFFu);

  // A straight run keeps 0 turns; each change of step in x or y adds one.
  auto s = AStarNode::nodeAtPoint(tile(0, 0));
  auto n1 = AStarNode::nodeAtPoint(tile(1, 0));
  n1->setParent(s.get());
  auto n2 = AStarNode::nodeAtPoint(tile(2, 0));
  n2->setParent(n1.get());
  auto n3 = AStarNode::nodeAtPoint(tile(3, 1));
  n3->setParent(n2.get());
  auto n4 = AStarNode::nodeAtPoint(tile(4, 2));
  n4->setParent(n3.get());
  EXPECT_EQ(n1->cod(), 0);
  EXPECT_EQ(n2->cod(), 0);
  EXPECT_EQ(n3->cod(), 1);
  EXPECT_EQ(n4->cod(), 1);
  EXPECT_EQ(n4->parent(), n3.get());
}

TEST(AStarPathFinderTest, StartEqualToTargetIsTheSingleStartNode) {
  const auto snap = snapshotOf(gridOf({"...", "...", "..."}));
  EXPECT_EQ(tilesOf(AStarPathFinder::getPathTo(snap, tile(1, 1), tile(1, 1))), (Tiles{{1, 1}}));
  EXPECT_EQ(tilesOf(AStarPathFinder::getBasePathFrom(snap, tile(1, 1), tile(1, 1))), (Tiles{{1, 1}}));
}

TEST(AStarPathFinderTest, BlockedOrOutsideStartOrTargetGivesNoPath) {
  const auto snap = snapshotOf(gridOf({"..#", "...", "#.."}));
  const std::vector<std::pair<CGPoint, CGPoint>> cases = {
      {tile(2, 0), tile(0, 0)},   // blocked start
      {tile(0, 0), tile(0, 2)},   // blocked target
      {tile(-1, 0), tile(1, 1)},  // start left of the grid
      {tile(1, 1), tile(3, 1)},   // target right of the grid
      {tile(1, 1), tile(1, 3)},   // target below the grid
  };
  for (const auto& [from, to] : cases) {
    EXPECT_EQ(AStarPathFinder::findPathFrom(snap, from, to), nullptr) << from.x << "," << from.y;
    EXPECT_TRUE(AStarPathFinder::getPathTo(snap, from, to).empty());
    EXPECT_TRUE(AStarPathFinder::getPathFrom(snap, from, to).empty());
    EXPECT_TRUE(AStarPathFinder::getBasePathFrom(snap, from, to).empty());
  }
  // Walled off: no path, the search ends when the open set runs dry.
  const auto walled = snapshotOf(gridOf({".#.", "##.", "..."}));
  EXPECT_TRUE(AStarPathFinder::getBasePathFrom(walled, tile(0, 0), tile(2, 2)).empty());
}

TEST(AStarPathFinderTest, EdgeTilesAreEnteredAndLeftLikeOthers) {
  // Only the border is walkable: every path runs along row 0, column 0, or
  // the last row and column.
  const auto grid = gridOf({".....", ".###.", ".###.", ".###.", "....."});
  const auto snap = snapshotOf(grid);
  const std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> cases = {
      {{4, 0}, {0, 4}}, {{0, 4}, {4, 0}}, {{2, 0}, {2, 4}}, {{0, 2}, {4, 2}}, {{0, 0}, {4, 4}}};
  for (const auto& [from, to] : cases) {
    const Tiles path = tilesOf(
        AStarPathFinder::getBasePathFrom(snap, tile(from.first, from.second), tile(to.first, to.second)));
    expectWalkableChain(*grid, path, from, to);
  }
  // From the corner (0, 0) along row 0 then down the last column.
  EXPECT_EQ(tilesOf(AStarPathFinder::getPathTo(snap, tile(0, 0), tile(4, 1))),
            (Tiles{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 1}}));
}

TEST(AStarPathFinderTest, DiagonalGapIsPassableOnlyWithDiagonalMovement) {
  const auto grid = gridOf({".#", "#."});
  EXPECT_EQ(tilesOf(AStarPathFinder::getBasePathFrom(snapshotOf(grid), tile(0, 0), tile(1, 1))),
            (Tiles{{0, 0}, {1, 1}}));
  EXPECT_EQ(tilesOf(AStarPathFinder::getBasePathFrom(snapshotOf(grid), tile(1, 1), tile(0, 0))),
            (Tiles{{1, 1}, {0, 0}}));
  EXPECT_TRUE(AStarPathFinder::getBasePathFrom(snapshotOf(grid, false), tile(0, 0), tile(1, 1)).empty());
  // Without diagonals the path goes round in straight steps.
  const auto open = gridOf({"..", ".."});
  EXPECT_EQ(AStarPathFinder::getPathTo(snapshotOf(open, false), tile(0, 0), tile(1, 1)).size(), 3u);
}

TEST(AStarPathFinderTest, BackwardChainListsStartToTarget) {
  const auto snap = snapshotOf(gridOf({"......", ".####.", "......"}));
  const auto backward = AStarPathFinder::getPathFrom(snap, tile(0, 0), tile(5, 2));
  const Tiles tiles = tilesOf(backward);
  ASSERT_FALSE(tiles.empty());
  EXPECT_EQ(tiles.front(), std::make_pair(0, 0));
  EXPECT_EQ(tiles.back(), std::make_pair(5, 2));
  // The chain is the search's from the target: the start node has the parent.
  EXPECT_NE(backward.front()->parent(), nullptr);
  EXPECT_EQ(backward.back()->parent(), nullptr);
}

// The choice: the forward path wins on fewer turns; otherwise the shorter
// list, a tie going to the backward path.
TEST(AStarPathFinderTest, ForwardOrBackwardChoice) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    std::pair<int, int> from, to;
    Tiles forward, backward, chosen;
  };
  const std::vector<Case> cases = {
      {"forward has fewer turns (1 against 3)",
       {".......", "...##..", "...#...", ".#....."},
       {0, 3},
       {6, 0},
       {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}},
       {{0, 3}, {1, 2}, {2, 3}, {3, 3}, {4, 2}, {5, 1}, {6, 0}},
       {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
      {"more turns forward, but forward is shorter",
       {".#...", ".#..#", ".....", ".###.", "....."},
       {0, 0},
       {4, 4},
       {{0, 0}, {0, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {4, 4}},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}},
       {{0, 0}, {0, 1}, {1, 2}, {2, 2}, {3, 2}, {4, 3}, {4, 4}}},
      {"equal turns and equal length: backward",
       {".##.", "....", "...#", "..#.", "...."},
       {0, 4},
       {3, 0},
       {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {3, 0}},
       {{0, 4}, {0, 3}, {1, 2}, {2, 1}, {3, 0}},
       {{0, 4}, {0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {"more turns forward, equal length: backward",
       {"......#", "##..##.", "......#", "#...#.."},
       {0, 0},
       {6, 3},
       {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {6, 3}},
       {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 3}},
       {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {5, 2}, {6, 3}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto snap = snapshotOf(gridOf(c.rows));
    const auto from = tile(c.from.first, c.from.second), to = tile(c.to.first, c.to.second);
    EXPECT_EQ(tilesOf(AStarPathFinder::getPathTo(snap, from, to)), c.forward);
    EXPECT_EQ(tilesOf(AStarPathFinder::getPathFrom(snap, from, to)), c.backward);
    EXPECT_EQ(tilesOf(AStarPathFinder::getBasePathFrom(snap, from, to)), c.chosen);
  }
}

TEST(AStarPathFinderTest, ACancelledSearchAnswersNothing) {
  // A large open field: a cancel flag set before the first step stops the
  // search at once, and one set from another thread stops it mid-way.
  std::vector<std::string> rows(300, std::string(300, '.'));
  for (int y = 1; y < 299; y += 2) rows[y][y % 4 == 1 ? 299 : 0] = '#';
  auto grid = gridOf(rows);
  auto released = std::make_shared<std::atomic<bool>>(true);
  EXPECT_EQ(AStarPathFinder::findPathFrom(snapshotOf(grid, true, released), tile(0, 0), tile(299, 299)),
            nullptr);
  EXPECT_TRUE(
      AStarPathFinder::getBasePathFrom(snapshotOf(grid, true, released), tile(0, 0), tile(5, 5)).empty());
  released->store(false);
  EXPECT_FALSE(
      AStarPathFinder::getBasePathFrom(snapshotOf(grid, true, released), tile(0, 0), tile(5, 5)).empty());
}

TEST(AStarPathFinderTest, DelayReleaseCancelsTheFinderItsSnapshotsSee) {
  auto finder = make<AStarPathFinder>();
  const auto snap = finder->snapshot();
  EXPECT_FALSE(finder->isRelease());
  EXPECT_FALSE(snap.isReleased());
  finder->delayRelease();
  EXPECT_TRUE(finder->isRelease());
  EXPECT_TRUE(snap.isReleased());
}

// The heap-ordered search expands nodes in the same order as the plain
// search and so gives the same paths, node for node, with the same costs and
// turn counts.
TEST(AStarPathFinderTest, HeapSearchMatchesThePlainSearchOnRandomGrids) {
  std::mt19937 random(20261213);
  int found = 0, none = 0;
  for (int round = 0; round < 300; ++round) {
    const int width = 3 + static_cast<int>(random() % 28), height = 3 + static_cast<int>(random() % 28);
    const int density = static_cast<int>(random() % 45);
    std::vector<std::string> rows(static_cast<std::size_t>(height),
                                  std::string(static_cast<std::size_t>(width), '.'));
    for (auto& row : rows) {
      for (char& c : row) c = static_cast<int>(random() % 100) < density ? '#' : '.';
    }
    auto grid = gridOf(rows);
    const bool diagonal = random() % 4 != 0;
    const auto from = tile(static_cast<int>(random() % width), static_cast<int>(random() % height));
    const auto to = tile(static_cast<int>(random() % width), static_cast<int>(random() % height));
    SCOPED_TRACE(::testing::Message() << "round " << round);

    const Ref<AStarNode> expected = referenceSearch(*grid, diagonal, from, to);
    const Ref<AStarNode> actual = AStarPathFinder::findPathFrom(snapshotOf(grid, diagonal), from, to);
    ASSERT_EQ(expected == nullptr, actual == nullptr);
    if (!expected) {
      ++none;
      continue;
    }
    ++found;
    expectSameChain(expected.get(), actual.get());
  }
  EXPECT_GT(found, 50);
  EXPECT_GT(none, 10);
}

// The open set gives the cheapest cost first, then the smallest order,
// however far the costs spread (the ring grows) and whichever way they move
// between takes; cleared, it starts over.
TEST(AStarOpenQueueTest, TakesTheCheapestCostThenTheSmallestOrderWhereverTheCostsGo) {
  std::mt19937 random(7);
  AStarOpenQueue<std::uint64_t> queue;
  std::uint64_t counter = 0;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(::testing::Message() << "round " << round);
    std::set<std::pair<std::uint64_t, std::uint64_t>> expected;
    std::uint64_t near = 2000 + 3000 * static_cast<std::uint64_t>(round);
    for (int step = 0; step < 6000; ++step) {
      if (expected.empty() || random() % 3 != 0) {
        std::uint64_t cost = near + random() % 40;
        if (random() % 40 == 0) cost = near + 200 + random() % 4000;  // far above: the ring grows
        if (random() % 60 == 0) cost = near - 600 + random() % 100;   // below everything queued
        const std::uint64_t order = static_cast<std::uint64_t>(random() % 1000) << 32 | ++counter;
        queue.push(cost, order);
        expected.emplace(cost, order);
      } else {
        const auto taken = queue.pop();
        ASSERT_EQ(taken, *expected.begin());
        expected.erase(expected.begin());
        near = std::max<std::uint64_t>(taken.first, 1000);
      }
    }
    EXPECT_FALSE(queue.empty());
    queue.clear();
    EXPECT_TRUE(queue.empty());
  }
}

// A map of the size the world uses, with random obstacles and walls that
// leave a few gaps: the open nodes' costs spread wider than on the small
// grids, and several searches in a row reuse the search's working memory.
TEST(AStarPathFinderTest, OnALargeWalledMapTheSearchMatchesThePlainSearch) {
  constexpr int kSide = 200;
  auto grid = std::make_shared<Grid>();
  grid->width = grid->height = kSide;
  grid->walkable.assign(kSide * kSide, 1);
  std::mt19937 random(42);
  for (auto& cell : grid->walkable) cell = random() % 100 < 15 ? 0 : 1;
  for (int x = 25; x < kSide; x += 25) {
    for (int y = 0; y < kSide; ++y) grid->walkable[static_cast<std::size_t>(y * kSide + x)] = y % 67 == x / 25 * 7 % 67;
  }
  const std::vector<std::pair<CGPoint, CGPoint>> walks = {{tile(0, 0), tile(199, 199)}, {tile(199, 199), tile(0, 0)},
                                                    {tile(100, 100), tile(112, 110)}, {tile(10, 190), tile(190, 10)}};
  // The ends and their neighbours open.
  for (const auto& [from, to] : walks) {
    for (const CGPoint& end : {from, to}) {
      for (int y = std::max(0, static_cast<int>(end.y) - 1); y <= std::min(kSide - 1, static_cast<int>(end.y) + 1); ++y) {
        for (int x = std::max(0, static_cast<int>(end.x) - 1); x <= std::min(kSide - 1, static_cast<int>(end.x) + 1); ++x)
          grid->walkable[static_cast<std::size_t>(y * kSide + x)] = 1;
      }
    }
  }
  for (bool diagonal : {true, false}) {
    for (const auto& [from, to] : walks) {
      SCOPED_TRACE(::testing::Message() << "diagonal " << diagonal << " from " << from.x << "," << from.y);
      const Ref<AStarNode> expected = referenceSearch(*grid, diagonal, from, to);
      const Ref<AStarNode> actual = AStarPathFinder::findPathFrom(snapshotOf(grid, diagonal), from, to);
      ASSERT_TRUE(expected && actual);
      expectSameChain(expected.get(), actual.get());
    }
  }
}

// A grid of 4096 x 1024 tiles orders its open nodes by wider keys; the
// search is the same.
TEST(AStarPathFinderTest, LargeGridsGiveTheSamePaths) {
  const std::vector<std::string> small = {"........", "..####..", "..#.....", "........"};
  auto large = std::make_shared<Grid>();
  large->width = 4096;
  large->height = 1024;
  large->walkable.assign(static_cast<std::size_t>(large->width) * static_cast<std::size_t>(large->height), 1);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      large->walkable[static_cast<std::size_t>(y * large->width + x)] =
          small[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == '#' ? 0 : 1;
    }
    // Walls keep both searches inside the small corner.
    large->walkable[static_cast<std::size_t>(y * large->width + 8)] = 0;
  }
  for (int x = 0; x <= 8; ++x) large->walkable[static_cast<std::size_t>(4 * large->width + x)] = 0;
  for (const auto& [from, to] :
       std::vector<std::pair<CGPoint, CGPoint>>{{tile(3, 2), tile(0, 0)}, {tile(0, 3), tile(7, 0)}}) {
    EXPECT_EQ(tilesOf(AStarPathFinder::getBasePathFrom(snapshotOf(large), from, to)),
              tilesOf(AStarPathFinder::getBasePathFrom(snapshotOf(gridOf(small)), from, to)));
  }
}

}  // namespace
