// The rules of the effects that move separate tiles.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/effects/VxFadeOutBLTiles.h"
#include "engine/effects/VxFadeOutDownTiles.h"
#include "engine/effects/VxFadeOutTRTiles.h"
#include "engine/effects/VxFadeOutUpTiles.h"
#include "engine/effects/VxJumpTiles3D.h"
#include "engine/effects/VxShakyTiles3D.h"
#include "engine/effects/VxShatteredTiles3D.h"
#include "engine/effects/VxShuffleTiles.h"
#include "engine/effects/VxSplitCols.h"
#include "engine/effects/VxSplitRows.h"
#include "engine/effects/VxTurnOffTiles.h"
#include "engine/effects/VxWavesTiles3D.h"
#include "tests/engine/effects/GridFixture.h"

namespace {

using vxtest::isZeroQuad;
using vxtest::sameQuad;

// Off means that all four corners are zero, On that the tile equals its rest tile. Shrunk is
// whatever remains, so a tile that was only moved also gets it.
enum class State { On, Off, Shrunk };

class TiledEffectsTest : public vxtest::GridFixture {
 protected:
  State stateOf(float i, float j) const {
    const _vxQuad3 q = tileAt(i, j);
    // The zero test comes first, so a collapsed tile counts as Off whatever its rest tile is.
    if (isZeroQuad(q)) return State::Off;
    return sameQuad(q, restTile(i, j)) ? State::On : State::Shrunk;
  }

  // The cells that are off, in column-by-column numbering.
  std::set<int> offCells() const {
    std::set<int> off;
    const CGSize size = tiledGrid()->gridSize();
    for (int i = 0; i < size.width; ++i) {
      for (int j = 0; j < size.height; ++j) {
        if (stateOf(static_cast<float>(i), static_cast<float>(j)) == State::Off) {
          // The row is below the grid's height, so each cell has its own number: in a 16 x 12 grid
          // cell (0, 11) is 11 and cell (1, 0) is 12.
          off.insert(i * static_cast<int>(size.height) + j);
        }
      }
    }
    return off;
  }
};

// The 16 x 12 grid has 192 tiles, so t = 0.5 must turn off 96 and t = 0.75 must turn off 144. The
// later set has to contain the earlier one: moving forward in time continues one fixed order
// instead of drawing a new one. Going back to t = 0 must bring the tiles back.
TEST_F(TiledEffectsTest, TurnOffTilesTurnsOffItsShareOfTilesInASeededOrder) {
  auto turnOff = VxTurnOffTiles::actionWithDuration(1, CGSize{16, 12});  // seed 0
  run(turnOff.get(), 0.5f);
  const std::set<int> half = offCells();
  EXPECT_EQ(half.size(), 96u);
  turnOff->update(0.75f);
  const std::set<int> more = offCells();
  EXPECT_EQ(more.size(), 144u);
  // std::includes needs sorted ranges, which std::set provides.
  EXPECT_TRUE(std::includes(more.begin(), more.end(), half.begin(), half.end()));
  turnOff->update(1);
  EXPECT_EQ(offCells().size(), 192u);
  turnOff->update(0);
  EXPECT_TRUE(offCells().empty());

  // The seed fixes the order whatever the generator did before.
  platform::Random::shared().seed(12345);
  // The same seed is now passed explicitly, and a new action on a new grid must pick the same 96
  // cells.
  run(VxTurnOffTiles::actionWithDuration(1, CGSize{16, 12}, 0).get(), 0.5f);
  EXPECT_EQ(offCells(), half);
}

TEST_F(TiledEffectsTest, TurnOffTilesTakesEasedTimesBeyondTheRange) {
  auto turnOff = VxTurnOffTiles::actionWithDuration(1, CGSize{4, 3});
  run(turnOff.get(), 1);
  ASSERT_EQ(offCells().size(), 12u);
  struct Case {
    float t;
    std::size_t off;
  };
  // The order of the cases matters. The first starts with all 12 tiles off, so a time below 0 must
  // turn them on again; the second -0.1 repeats that after 1.2 has turned everything off.
  // Not-a-number counts as the start, and 0.5 gives 12 / 2 = 6.
  const Case cases[] = {{-0.1f, 0}, {std::nanf(""), 0}, {1.2f, 12}, {-0.1f, 0}, {0.5f, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    turnOff->update(c.t);
    EXPECT_EQ(offCells().size(), c.off);
  }
}

// The largest 32-bit value stands for "no seed": the order then comes from the shared generator.
// The same generator state therefore repeats the cells, and another state gives different ones.
TEST_F(TiledEffectsTest, TurnOffTilesWithoutSeedContinuesTheRandomSequence) {
  const auto offAfterSeeding = [this](std::uint32_t generatorSeed) {
    platform::Random::shared().seed(generatorSeed);
    run(VxTurnOffTiles::actionWithSeed(4294967295u, CGSize{16, 12}, 1).get(), 0.5f);
    return offCells();
  };
  const std::set<int> first = offAfterSeeding(7);
  EXPECT_EQ(offAfterSeeding(7), first);
  EXPECT_NE(offAfterSeeding(8), first);
}

TEST_F(TiledEffectsTest, ShuffleTilesSlideByWholePointsToTheirOrderedCells) {
  auto shuffle = VxShuffleTiles::actionWithDuration(1, CGSize{6, 4}, 3);
  run(shuffle.get(), 0);
  for (float i = 0; i < 6; ++i) {
    for (float j = 0; j < 4; ++j) EXPECT_EQ(stateOf(i, j), State::On);
  }

  shuffle->update(1);
  std::set<std::pair<float, float>> destinations;
  bool anyMoved = false;
  for (float i = 0; i < 6; ++i) {
    for (float j = 0; j < 4; ++j) {
      // The delta is counted in cells, not points: a width of 2 means 2 * 80 = 160 points to the
      // right, and a negative one moves the tile left.
      const CGSize delta = shuffle->getDelta(CGSize{i, j});
      const _vxQuad3 q = tileAt(i, j);
      // 480 x 320 points in 6 x 4 cells: 80 x 80 points a cell.
      EXPECT_EQ(q.bl.x, restTile(i, j).bl.x + delta.width * 80);
      EXPECT_EQ(q.tr.y, restTile(i, j).tr.y + delta.height * 80);
      destinations.insert({q.bl.x, q.bl.y});
      anyMoved = anyMoved || delta.width != 0 || delta.height != 0;
    }
  }
  // Two tiles sent to the same cell would share a bottom-left corner and make the set smaller than
  // 24, so the full count proves that the order is a permutation.
  EXPECT_EQ(destinations.size(), 24u);  // every cell receives exactly one tile
  // A shuffle that left every tile in place would pass the checks above, so at least one has to
  // move.
  EXPECT_TRUE(anyMoved);

  // Cells outside the grid (or not a number) have no order entry: no move.
  for (const CGSize cell : {CGSize{-1, 2}, CGSize{2, -1}, CGSize{6, 0}, CGSize{std::nanf(""), 0}}) {
    EXPECT_EQ(shuffle->getDelta(cell), CGSizeZero);
  }
  shuffle->shuffle(nullptr, 4);  // no array: nothing to shuffle

  shuffle->update(0.3f);
  for (float i = 0; i < 6; ++i) {
    for (float j = 0; j < 4; ++j) {
      const CGSize delta = shuffle->getDelta(CGSize{i, j});
      // Partway positions are cut to whole points towards zero, for negative deltas too. A delta
      // of one cell is at 24 points here.
      EXPECT_EQ(tileAt(i, j).bl.x - restTile(i, j).bl.x, std::trunc(delta.width * 0.3f * 80));
      EXPECT_EQ(tileAt(i, j).bl.y - restTile(i, j).bl.y, std::trunc(delta.height * 0.3f * 80));
    }
  }
}

TEST_F(TiledEffectsTest, FadeOutTRShrinksTowardsTheTopRight) {
  auto fade = VxFadeOutTRTiles::actionWithDuration(1, CGSize{4, 3});
  run(fade.get(), 0);
  EXPECT_TRUE(offCells().empty());
  for (float i = 0; i < 4; ++i) EXPECT_EQ(stateOf(i, 2), State::On);

  fade->update(0.1f);
  EXPECT_EQ(stateOf(0, 0), State::Off);

  fade->update(1);
  // For cell (3, 2) of a 4 x 3 grid the base is (3 + 2) / (4 + 3), and its sixth power is about
  // 0.133. The top right cell is thus still visible at the end, at about 13 % of its size.
  EXPECT_FLOAT_EQ(fade->testFunc(CGSize{3, 2}, 1), std::pow(5.0f / 7.0f, 6.0f));
  ASSERT_EQ(stateOf(3, 2), State::Shrunk);
  // Cells of 120 x 106.67 points shrink towards their centres.
  const float d = std::pow(5.0f / 7.0f, 6.0f);
  const CGPoint step = tiledGrid()->step();
  const _vxQuad3 q = tileAt(3, 2), r = restTile(3, 2);
  // Each corner moves inwards by half a cell times (1 - d): about 60 * 0.867 = 52 points in x and
  // 53.33 * 0.867 = 46 in y. Opposite corners have opposite signs, which keeps the centre in
  // place.
  EXPECT_FLOAT_EQ(q.bl.x, r.bl.x + step.x / 2 * (1 - d));
  EXPECT_FLOAT_EQ(q.bl.y, r.bl.y + step.y / 2 * (1 - d));
  EXPECT_FLOAT_EQ(q.tr.x, r.tr.x - step.x / 2 * (1 - d));
  EXPECT_FLOAT_EQ(q.tl.y, r.tl.y - step.y / 2 * (1 - d));
}

TEST_F(TiledEffectsTest, DirectionalFadeOutsKeepTheirLastCells) {
  auto bl = VxFadeOutBLTiles::actionWithDuration(1, CGSize{4, 3});
  run(bl.get(), 1);
  EXPECT_EQ(stateOf(0, 0), State::On);
  // 11 of the 12 cells are off, so (0, 0), checked above, is the only one left.
  EXPECT_EQ(offCells().size(), 11u);

  auto up = VxFadeOutUpTiles::actionWithDuration(1, CGSize{4, 3});
  run(up.get(), 0.2f);
  for (float i = 0; i < 4; ++i) EXPECT_EQ(stateOf(i, 0), State::Off);
  up->update(1);
  // Up shrinks in height only: (1 / 3)^6 for the middle row.
  const _vxQuad3 q = tileAt(1, 1), r = restTile(1, 1);
  // The left edge stays at rest while the bottom rises and the top sinks. The remaining height is
  // about 0.0014 of the cell, so the tile is very thin but not yet Off.
  EXPECT_EQ(q.bl.x, r.bl.x);
  EXPECT_GT(q.bl.y, r.bl.y);
  EXPECT_LT(q.tl.y, r.tl.y);

  auto down = VxFadeOutDownTiles::actionWithDuration(1, CGSize{4, 3});
  for (const float t : {0.0f, 0.5f, 1.0f}) {
    // Each pass starts the action again, so every time is tested on a new grid. The check after
    // the loop sees the grid of the last pass, t = 1.
    run(down.get(), t);
    for (float i = 0; i < 4; ++i) EXPECT_EQ(stateOf(i, 0), State::On);
  }
  EXPECT_EQ(stateOf(0, 2), State::Off);
}

// A quarter of a single jump is the peak of its sine, so the height is the full 12 * 0.5 = 6. The
// sign follows i + j: even sums go up and odd ones down.
TEST_F(TiledEffectsTest, JumpTilesMoveNeighboursInOppositeDirections) {
  auto jump = VxJumpTiles3D::actionWithDuration(1, CGSize{4, 3}, 1, 12);
  jump->setAmplitudeRate(0.5f);
  run(jump.get(), 0.25f);
  for (const auto& [i, j, z] :
       std::vector<std::tuple<float, float, float>>{{0, 0, 6}, {1, 0, -6}, {1, 1, 6}}) {
    const _vxQuad3 q = tileAt(i, j);
    for (const _vxVertex3F& c : {q.bl, q.br, q.tl, q.tr}) EXPECT_NEAR(c.z, z, 1e-5f);
  }
}

TEST_F(TiledEffectsTest, WavesTilesMoveWholeTilesInZ) {
  run(VxWavesTiles3D::actionWithDuration(1, CGSize{4, 4}, 2, 10).get(), 0.1f);
  const _vxQuad3 q = tileAt(1, 2);  // bottom-left corner at (120, 160)
  // The phase 2.8 is (120 + 160) * 0.01, from the bottom-left corner alone. All four corners get
  // this one height, about -7.9, so the tile stays flat instead of bending.
  const float z = std::sin(0.1f * 3.1415927f * 2 * 2 + 2.8f) * 10;
  for (const _vxVertex3F& c : {q.bl, q.br, q.tl, q.tr}) EXPECT_FLOAT_EQ(c.z, z);
  EXPECT_EQ(q.tr.x, 240.0f);
}

// Even rows go left and odd rows go right by the window's 480 points; row 2 therefore ends with
// its right edge at 480 - 480 = 0. Columns do the same with the height, at t = 0.5 by 320 / 2 =
// 160, the even ones down. Scale 2 must give the same numbers, since they are points and not
// pixels.
TEST_F(TiledEffectsTest, SplitRowsAndColsLeaveTheWindowByItsSizeInPoints) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    attachView(480, 320, scale);
    run(VxSplitRows::actionWithDuration(1, 3).get(), 1);
    EXPECT_EQ(tiledGrid()->gridSize(), (CGSize{1, 3}));
    EXPECT_EQ(tileAt(0, 0).bl.x, -480.0f);
    EXPECT_EQ(tileAt(0, 1).bl.x, 480.0f);
    EXPECT_EQ(tileAt(0, 2).tr.x, 0.0f);

    auto cols = VxSplitCols::actionWithDuration(1, 3);
    run(cols.get(), 0.5f);
    EXPECT_EQ(tiledGrid()->gridSize(), (CGSize{3, 1}));
    EXPECT_EQ(tileAt(0, 0).bl.y, -160.0f);
    EXPECT_EQ(tileAt(1, 0).bl.y, 160.0f);
  }
}

// A range of 0 or less leaves no offset to draw, so the tile must equal its rest tile exactly,
// even with z movement switched on.
TEST_F(TiledEffectsTest, ShakingAndShatteringWithRangeBelowOneLeaveTilesAtRest) {
  for (const int range : {0, -1}) {
    run(VxShakyTiles3D::actionWithDuration(1, CGSize{3, 3}, range, true).get(), 0.5f);
    EXPECT_EQ(stateOf(1, 1), State::On);
    run(VxShatteredTiles3D::actionWithDuration(1, CGSize{3, 3}, range, true).get(), 0.5f);
    EXPECT_EQ(stateOf(1, 1), State::On);
  }
}

TEST_F(TiledEffectsTest, ShatteredTilesFallOnceAndStay) {
  auto shatter = VxShatteredTiles3D::actionWithDuration(1, CGSize{3, 3}, 5, false);
  run(shatter.get(), 0.1f);
  const _vxQuad3 fallen = tileAt(1, 1);
  EXPECT_FALSE(sameQuad(fallen, restTile(1, 1)));
  // The last argument of the action is false, so the corners move in x and y only.
  for (const _vxVertex3F* c : {&fallen.bl, &fallen.br, &fallen.tl, &fallen.tr}) EXPECT_EQ(c->z, 0.0f);
  shatter->update(0.9f);
  EXPECT_TRUE(sameQuad(tileAt(1, 1), fallen));

  // A copy shatters again.
  auto copy = platform::cast<VxShatteredTiles3D>(shatter->copy());
  // The copy starts on a new grid at rest. Had it inherited the state "already shattered", it
  // would leave the tiles there.
  run(copy.get(), 0.1f);
  EXPECT_FALSE(sameQuad(tileAt(1, 1), restTile(1, 1)));
}

TEST_F(TiledEffectsTest, ShakyTilesDrawEveryFrameWithinRange) {
  auto shaky = VxShakyTiles3D::actionWithDuration(1, CGSize{3, 3}, 2, true);
  run(shaky.get(), 0.1f);
  const _vxQuad3 first = tileAt(2, 2), r = restTile(2, 2);
  for (const auto& [c, rc] : {std::pair{first.bl, r.bl}, {first.tr, r.tr}}) {
    for (const float d : {c.x - rc.x, c.y - rc.y, c.z - rc.z}) {
      // The range is half open: for range 2 an offset may be -2 but never 2.
      EXPECT_GE(d, -2.0f);
      EXPECT_LT(d, 2.0f);
    }
  }
  bool changed = false;
  // One new draw may repeat the first by chance, so up to five frames are tried, and the loop ends
  // at the first difference.
  for (int k = 0; k < 5 && !changed; ++k) {
    shaky->update(0.2f);
    changed = !sameQuad(tileAt(2, 2), first);
  }
  EXPECT_TRUE(changed);
}

}  // namespace
