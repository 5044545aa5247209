// The formulas of the effects that bend a continuous mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/effects/VxFlipX3D.h"
#include "engine/effects/VxFlipY3D.h"
#include "engine/effects/VxLens3D.h"
#include "engine/effects/VxLiquid.h"
#include "engine/effects/VxPageTurn3D.h"
#include "engine/effects/VxRipple3D.h"
#include "engine/effects/VxShaky3D.h"
#include "engine/effects/VxTwirl.h"
#include "engine/effects/VxWaves.h"
#include "engine/effects/VxWaves3D.h"
#include "engine/support/VxException.h"
#include "tests/engine/effects/GridFixture.h"

namespace {

// A 480 x 320-point window; grids of 4 x 4 cells have cells of 120 x 80
// points, 8 x 4 cells of 60 x 80 points.
class Grid3DEffectsTest : public vxtest::GridFixture {
 protected:
  // Every point of the node's grid, column by column.
  template <class F>
  void forEachPoint(F f) {
    // The size counts cells, and points lie on both outer edges, hence the inclusive bounds: 4 x 4
    // cells have 5 x 5 = 25 points.
    const CGSize size = grid3D()->gridSize();
    for (float i = 0; i <= size.width; ++i) {
      for (float j = 0; j <= size.height; ++j) f(i, j);
    }
  }
};

TEST_F(Grid3DEffectsTest, Waves3DRaisesPointsAlongTheDiagonal) {
  // Cells of 20 x 10 points: (100, 50) is point (5, 5).
  auto waves = VxWaves3D::actionWithDuration(1, CGSize{24, 32}, 2, 10);
  // At t = 0 the phase is just (100 + 50) · 0.01 = 1.5, so the height is sin(1.5) · 10, about
  // 9.975.
  run(waves.get(), 0);
  ASSERT_EQ(restPoint(5, 5), (_vxVertex3F{100, 50, 0}));
  EXPECT_NEAR(point(5, 5).z, 9.975f, 0.001f);
  EXPECT_FLOAT_EQ(point(5, 5).z, std::sin(1.5f) * 10);
  waves->setAmplitudeRate(0.5f);
  waves->update(0.25f);
  // t·π·waves·2 = π: sin(π + 1.5) = -sin(1.5).
  EXPECT_NEAR(point(5, 5).z, -std::sin(1.5f) * 5, 1e-4f);
  // Exact comparison is right here, because the waves change z and leave x and y at rest.
  EXPECT_EQ(point(5, 5).x, 100.0f);
  EXPECT_EQ(point(5, 5).y, 50.0f);
}

TEST_F(Grid3DEffectsTest, FlipX3DTurnsTheLeftEdgeTowardsTheRight) {
  auto flip = VxFlipX3D::actionWithDuration(1);
  run(flip.get(), 0.5f);
  for (const float j : {0.0f, 1.0f}) {
    SCOPED_TRACE(j);
    // Half way through, the edge has moved by 480 - 480 · cos(π/4) = 140.589, and the opposite
    // edge mirrors it at 480 - 140.589 = 339.411. The depth of 120 is a quarter of the width, with
    // opposite signs on the two edges.
    EXPECT_NEAR(point(0, j).x, 140.589f, 0.001f);
    EXPECT_EQ(point(0, j).z, 120.0f);
    EXPECT_NEAR(point(1, j).x, 339.411f, 0.001f);
    EXPECT_EQ(point(1, j).z, -120.0f);
  }
  EXPECT_EQ(point(0, 1).y, 320.0f);
}

TEST_F(Grid3DEffectsTest, FlipY3DTurnsTheBottomEdgeTowardsTheTop) {
  auto flip = VxFlipY3D::actionWithDuration(1);
  run(flip.get(), 0.5f);
  // Same turn as FlipX3D, taken over the height: 320 - 226.27 = 93.73, and the depth of 80 is a
  // quarter of 320.
  const float dy = 320 - 320 * std::cos(3.1415927f / 4);
  for (const float i : {0.0f, 1.0f}) {
    EXPECT_FLOAT_EQ(point(i, 0).y, dy);
    EXPECT_EQ(point(i, 0).z, 80.0f);
    EXPECT_FLOAT_EQ(point(i, 1).y, 320 - dy);
    EXPECT_EQ(point(i, 1).z, -80.0f);
  }
}

TEST_F(Grid3DEffectsTest, FlipsWorkOnOneCellOnly) {
  try {
    // The factory takes no grid size, so a wrong one has to go in through initWithSize. If nothing
    // is thrown, FAIL ends the test at once.
    make<VxFlipX3D>()->initWithSize(CGSize{2, 2}, 1);
    FAIL() << "no exception";
  } catch (const VxException& e) {
    EXPECT_STREQ(e.what(), "FlipX3D: Grid size must be (1,1)");
  }
  // One wrong dimension is enough to be refused: the width is valid here and the height is not.
  EXPECT_THROW(make<VxFlipY3D>()->initWithSize(CGSize{1, 2}, 1), VxException);
  auto copy = platform::cast<VxFlipY3D>(VxFlipY3D::actionWithDuration(2)->copy());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->gridSize(), (CGSize{1, 1}));
}

TEST_F(Grid3DEffectsTest, Lens3DRaisesPointsInsideItsRadiusOnceUntilMoved) {
  // Cells of 10 x 10 points; the lens at (200, 100) with radius 100.
  auto lens = VxLens3D::actionWithDuration(1, CGSize{48, 32}, CGPoint{200, 100}, 100);
  // No lens effect was passed, so 0.7 is the default. It enters the heights twice, as the exponent
  // and as a final factor: 61.56 · 0.7 = 43.09.
  EXPECT_FLOAT_EQ(lens->lensEffect(), 0.7f);
  run(lens.get(), 0);
  // (250, 100) is 50 points from the centre: newR = 100 · 0.5^0.7.
  EXPECT_NEAR(point(25, 10).z, 43.090f, 0.001f);
  EXPECT_NEAR(point(20, 15).z, 43.090f, 0.001f);
  // The general formula would lift this point to 100 · 0.7 = 70, so the centre is a case of its
  // own.
  EXPECT_EQ(point(20, 10).z, 0.0f);  // the centre itself
  EXPECT_EQ(point(30, 10).z, 0.0f);  // exactly at the radius
  EXPECT_EQ(point(40, 10).z, 0.0f);  // beyond it

  // Clean until the position changes: a changed lens effect waits.
  grid3D()->setVertex(CGPoint{25, 10}, _vxVertex3F{});
  // The vertex zeroed just above serves as a marker: a recalculation would lift it again, so
  // finding 0 after an update shows that the mesh was left untouched.
  lens->setLensEffect(0.5f);
  lens->update(0.5f);
  EXPECT_EQ(point(25, 10).z, 0.0f);
  lens->setPosition(CGPoint{200, 100});  // the same point: still clean
  lens->update(0.5f);
  EXPECT_EQ(point(25, 10).z, 0.0f);
  // A real move makes the next update recalculate, and that update also picks up the waiting
  // effect of 0.5. The point is now 40 from the centre, so the base is (100 - 40) / 100 = 0.6 and
  // the height about 38.73.
  lens->setPosition(CGPoint{210, 100});
  lens->update(0.5f);
  EXPECT_NEAR(point(25, 10).z, 100 * std::pow(0.6f, 0.5f) * 0.5f, 0.001f);
}

TEST_F(Grid3DEffectsTest, Ripple3DFadesTowardsItsRadius) {
  auto ripple = VxRipple3D::actionWithDuration(1, CGSize{48, 32}, CGPoint{200, 100}, 100, 1, 10);
  run(ripple.get(), 0.1f);
  EXPECT_EQ(point(30, 10).z, 0.0f);  // at the radius
  // 50 points away: e = 50, rate (1/2)².
  const float expected = std::sin(0.1f * 3.1415927f * 2 + 5.0f) * 10 * 0.25f;
  // The distance inside the radius adds 50 · 0.1 = 5 to the phase, giving 5.628. Its sine is about
  // -0.609, so the point sinks to roughly -1.52.
  EXPECT_NEAR(point(25, 10).z, expected, 1e-5f);
}

TEST_F(Grid3DEffectsTest, ShakyWithRangeBelowOneStaysAtRestAndOtherwiseStaysInRange) {
  for (const int range : {0, -3}) {
    // The z flag is on here, so the comparison with the rest points covers all three axes.
    run(VxShaky3D::actionWithDuration(1, CGSize{4, 4}, range, true).get(), 0.5f);
    forEachPoint([&](float i, float j) { EXPECT_EQ(point(i, j), restPoint(i, j)); });
  }
  bool moved = false;
  run(VxShaky3D::actionWithDuration(1, CGSize{4, 4}, 3, false).get(), 0.5f);
  forEachPoint([&](float i, float j) {
    const _vxVertex3F p = point(i, j), r = restPoint(i, j);
    // Offsets are whole numbers from -3 up to 2, as the upper bound is excluded. Rest positions
    // are multiples of 120 and 80, so the differences carry no rounding error and can be compared
    // with floor exactly.
    EXPECT_GE(p.x - r.x, -3.0f);
    EXPECT_LT(p.x - r.x, 3.0f);
    EXPECT_EQ(p.x - r.x, std::floor(p.x - r.x));
    EXPECT_EQ(p.z, r.z);
    // A single point may draw an offset of 0, so movement is gathered over the whole grid and
    // checked once at the end.
    moved = moved || p.x != r.x || p.y != r.y;
  });
  EXPECT_TRUE(moved);
}

TEST_F(Grid3DEffectsTest, LiquidLeavesTheBorderAlone) {
  // Neither size has an inner point: with one row of cells, both rows of points are border.
  for (const CGSize size : {CGSize{1, 1}, CGSize{2, 1}}) {
    run(VxLiquid::actionWithDuration(1, size, 2, 30).get(), 0.3f);
    forEachPoint([&](float i, float j) { EXPECT_EQ(point(i, j), restPoint(i, j)); });
  }
  run(VxLiquid::actionWithDuration(1, CGSize{4, 4}, 2, 30).get(), 0.3f);
  const float phase = 0.3f * 3.1415927f * 2 * 2;
  // Point (1, 2) rests at (120, 160). Each axis is shifted by its own coordinate, which gives the
  // phase offsets 120 · 0.01 = 1.2 and 160 · 0.01 = 1.6.
  EXPECT_FLOAT_EQ(point(1, 2).x, 120 + std::sin(phase + 1.2f) * 30);
  EXPECT_FLOAT_EQ(point(1, 2).y, 160 + std::sin(phase + 1.6f) * 30);
  EXPECT_EQ(point(0, 2), restPoint(0, 2));
  EXPECT_EQ(point(4, 4), restPoint(4, 4));
}

TEST_F(Grid3DEffectsTest, WavesShiftYFromTheAlreadyShiftedX) {
  run(VxWaves::actionWithDuration(1, CGSize{4, 4}, 1, 20, true, true).get(), 0.2f);
  const float phase = 0.2f * 3.1415927f * 2;
  // The x shift depends on y: 80 · 0.01 = 0.8. It moves x to about 137.69, and the y shift must
  // then use that value and not the resting 120.
  const float x = 120 + std::sin(phase + 0.8f) * 20;
  EXPECT_FLOAT_EQ(point(1, 1).x, x);
  EXPECT_FLOAT_EQ(point(1, 1).y, 80 + std::sin(phase + x * 0.01f) * 20);

  // Vertical waves only (horizontal NO): y stays.
  run(VxWaves::actionWithDuration(1, CGSize{4, 4}, 1, 20, false, true).get(), 0.2f);
  EXPECT_FLOAT_EQ(point(1, 1).x, x);
  EXPECT_EQ(point(1, 1).y, 80.0f);
}

TEST_F(Grid3DEffectsTest, TwirlTurnsPointsAroundItsPositionButNotTheGridCentre) {
  // The position (240, 160) is also the middle of the window, so grid centre and turning centre
  // coincide here.
  run(VxTwirl::actionWithDuration(1, CGSize{4, 4}, CGPoint{240, 160}, 1, 2).get(), 0.1f);
  EXPECT_EQ(point(2, 2), restPoint(2, 2));  // a = 0 at the grid centre
  // Elsewhere the distance to the position is kept.
  const _vxVertex3F p = point(0, 0);
  EXPECT_NE(p, restPoint(0, 0));
  EXPECT_NEAR(std::hypot(p.x - 240, p.y - 160), std::hypot(240.0f, 160.0f), 0.01f);
}

TEST_F(Grid3DEffectsTest, PageTurnCurlsFromTheRightAndNeverDividesByZero) {
  auto turn = VxPageTurn3D::actionWithDuration(1, CGSize{8, 4});
  run(turn.get(), 0);
  forEachPoint([&](float i, float j) {
    const _vxVertex3F p = point(i, j), r = restPoint(i, j);
    EXPECT_NEAR(p.x, r.x, 1e-3f);
    EXPECT_NEAR(p.y, r.y, 1e-3f);
    EXPECT_EQ(p.z, 0.5f);
  });

  // The angle θ used further down shrinks to 0 as t reaches 1, and sin(θ) is a divisor there, so
  // the samples crowd towards the end, where the division would break.
  for (const float t : {0.5f, 0.9f, 0.999f, 1.0f}) {
    SCOPED_TRACE(t);
    turn->update(t);
    forEachPoint([&](float i, float j) {
      const _vxVertex3F p = point(i, j);
      EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
      EXPECT_GE(p.z, 0.5f);
      // With x = 0, β is 0 and R + ay gives back y, so the curl formula maps this edge onto
      // itself.
      if (i == 0 && t < 1) {  // the left edge stays in place
        EXPECT_NEAR(p.x, 0, 1e-4f);
        EXPECT_NEAR(p.y, restPoint(i, j).y, 1e-3f);
      }
    });
  }

  // At t = 0.5: ay = -131.25 and θ ≈ 0.46008; check one point on the formula.
  turn->update(0.5f);
  const float ay = -131.25f, theta = 3.1415927f / 2 - 3.1415927f / 2 * std::sqrt(0.5f);
  EXPECT_NEAR(theta, 0.46008f, 1e-5f);
  // Cells are 60 x 80 points in this grid, so these are the resting coordinates of point (1, 1). R
  // is then about 219.6, β about 0.623 and r about 97.5, which puts the point at x ≈ 56.9.
  const float x = 60, y = 80;
  const float R = std::sqrt(x * x + (y - ay) * (y - ay));
  const float beta = std::asin(x / R) / std::sin(theta);
  const float r = R * std::sin(theta);
  EXPECT_NEAR(point(1, 1).x, r * std::sin(beta), 1e-3f);
  EXPECT_NEAR(point(1, 1).y, R + ay - r * (1 - std::cos(beta)) * std::sin(theta), 1e-3f);

  // At t = 1 the page lies folded onto x = 0.
  turn->update(1);
  // θ is 0 at the end, so r = R · sin(θ) vanishes and takes x with it, which allows an exact
  // comparison.
  forEachPoint([&](float i, float j) { EXPECT_EQ(point(i, j).x, 0.0f); });
}

}  // namespace
