// The path search: paths on small grids drawn as text, the choice between the
// forward and the backward search, cancelling, and the heap-ordered search
// against a plain search that scans its open list, as the behaviour is
// written, on random grids.

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "world/AStarNode.h"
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
// keeps the order in which nodes were opened.
Ref<AStarNode> referenceSearch(const Grid& grid, bool diagonal, CGPoint from, CGPoint to) {
  static constexpr int kOffsets[8][2] = {{-1, 1}, {0, 1},   {1, 1},  {-1, 0},
                                         {1, 0},  {-1, -1}, {0, -1}, {1, -1}};
  const auto blocked = [&grid](const AStarNode& n) { return grid.isCollision(n.x(), n.y()); };
  auto start = AStarNode::nodeAtPoint(from);
  auto target = AStarNode::nodeAtPoint(to);
  if (blocked(*start) || blocked(*target)) return nullptr;
  std::vector<Ref<AStarNode>> open{start};
  std::vector<Ref<AStarNode>> closed;
  const auto find = [](const std::vector<Ref<AStarNode>>& set, const AStarNode& n) -> Ref<AStarNode> {
    for (const auto& m : set) {
      if (m->isEqual(&n)) return m;
    }
    return nullptr;
  };
  while (!open.empty()) {
    Ref<AStarNode> c = open.front();
    for (const auto& n : open) {
      if (n->cost() < c->cost() || (n->cost() == c->cost() && n->H() < c->H())) c = n;
    }
    if (c->point() == to) return c;
    std::erase_if(open, [&c](const Ref<AStarNode>& n) { return n == c; });
    closed.push_back(c);
    for (const auto& o : kOffsets) {
      auto n = AStarNode::nodeAtPoint(CGPoint{c->point().x + o[0], c->point().y + o[1]});
      n->setParent(c.get());
      if (find(closed, *n)) continue;
      if (blocked(*n)) {
        closed.push_back(n);
        continue;
      }
      const bool diag = o[0] != 0 && o[1] != 0;
      if (diag && !diagonal) continue;
      n->setG(c->G() + (diag ? 14 : 10));
      if (auto e = find(open, *n)) {
        const int g = e->G() - e->parent()->G() + c->G();
        if (g < e->G()) {
          e->setG(g);
          e->setParent(c.get());
        }
        continue;
      }
      n->setH((std::abs(n->x() - target->x()) + std::abs(n->y() - target->y())) * 10);
      open.push_back(n);
    }
  }
  return nullptr;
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
    const AStarNode* e = expected.get();
    const AStarNode* a = actual.get();
    for (; e != nullptr && a != nullptr; e = e->parent(), a = a->parent()) {
      ASSERT_EQ(e->point(), a->point());
      EXPECT_EQ(e->G(), a->G());
      EXPECT_EQ(e->cod(), a->cod());
    }
    EXPECT_EQ(e, nullptr);
    EXPECT_EQ(a, nullptr);
  }
  EXPECT_GT(found, 50);
  EXPECT_GT(none, 10);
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
