#include "platform/foundation/AffineTransform.h"

#include <cmath>
#include <numbers>

#include <gtest/gtest.h>

namespace {

using namespace platform;

void expectNear(const AffineTransform& actual, const AffineTransform& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.a, expected.a, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.c, expected.c, tolerance);
  EXPECT_NEAR(actual.d, expected.d, tolerance);
  EXPECT_NEAR(actual.tx, expected.tx, tolerance);
  EXPECT_NEAR(actual.ty, expected.ty, tolerance);
}

constexpr AffineTransform kScale2 = affineMake(2, 0, 0, 2, 0, 0);
constexpr AffineTransform kMove = affineMake(1, 0, 0, 1, 10, 20);
constexpr float kQuarter = std::numbers::pi_v<float> / 2;

TEST(AffineTransformTest, ApplyMapsPointsAndSizes) {
  const AffineTransform t = affineMake(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(affineApply(Point{1, 1}, t), (Point{9, 12}));
  EXPECT_EQ(affineApply(Point{0, 0}, t), (Point{5, 6}));
  EXPECT_EQ(affineApply(Size{1, 1}, t), (Size{4, 6}));
  EXPECT_TRUE(affineIsIdentity(kAffineIdentity));
  EXPECT_FALSE(affineIsIdentity(t));
  // Products summed in double: a large translation does not swallow the small term.
  const AffineTransform far = affineMake(1, 0, 0, 1, 16777216.0f, 0);
  EXPECT_EQ(affineApply(Point{1.0f, 0}, far).x, 16777216.0f);  // 16777217 rounds once, to even
  EXPECT_EQ(affineApply(Point{2.0f, 0}, far).x, 16777218.0f);
}

TEST(AffineTransformTest, ConcatAppliesTheFirstThenTheSecond) {
  // Scale first, then move: (1, 1) -> (2, 2) -> (12, 22).
  EXPECT_EQ(affineApply(Point{1, 1}, affineConcat(kScale2, kMove)), (Point{12, 22}));
  // Move first, then scale: (1, 1) -> (11, 21) -> (22, 42).
  EXPECT_EQ(affineApply(Point{1, 1}, affineConcat(kMove, kScale2)), (Point{22, 42}));
  const AffineTransform t = affineMake(1, 2, 3, 4, 5, 6);
  EXPECT_EQ(affineConcat(t, kAffineIdentity), t);
  EXPECT_EQ(affineConcat(kAffineIdentity, t), t);
}

TEST(AffineTransformTest, TranslateRotateAndScaleActBeforeTheTransform) {
  // The added step acts first on points: translate then scale.
  EXPECT_EQ(affineApply(Point{1, 1}, affineTranslate(kScale2, 10, 20)), (Point{22, 42}));
  EXPECT_EQ(affineApply(Point{1, 1}, affineScale(kMove, 3, 4)), (Point{13, 24}));
  // A quarter turn counter-clockwise, then the move.
  const Point p = affineApply(Point{1, 0}, affineRotate(kMove, kQuarter));
  EXPECT_NEAR(p.x, 10, 1e-6);
  EXPECT_NEAR(p.y, 21, 1e-6);
  expectNear(affineRotate(kAffineIdentity, kQuarter), affineMake(0, 1, -1, 0, 0, 0), 1e-7f);
}

TEST(AffineTransformTest, InvertUndoesTheTransformAndKeepsASingularOne) {
  const AffineTransform t = affineRotate(affineScale(affineMake(1, 0, 0, 1, 30, -7), 2, 0.5f), 0.3f);
  expectNear(affineConcat(t, affineInvert(t)), kAffineIdentity);
  expectNear(affineConcat(affineInvert(t), t), kAffineIdentity);
  const Point p = affineApply(affineApply(Point{4, 9}, t), affineInvert(t));
  EXPECT_NEAR(p.x, 4, 1e-5);
  EXPECT_NEAR(p.y, 9, 1e-5);

  const AffineTransform flat = affineMake(0, 0, 0, 1, 5, 5);  // a scale of 0 on x
  EXPECT_EQ(affineInvert(flat), flat);
  const AffineTransform tiny = affineMake(1e-39f, 0, 0, 1e-39f, 0, 0);  // inverse beyond float range
  EXPECT_EQ(affineInvert(tiny), tiny);
  // A determinant below float range is still inverted: it is computed in double.
  EXPECT_FLOAT_EQ(affineInvert(affineMake(1e-30f, 0, 0, 1e-30f, 0, 0)).a, 1e30f);
}

TEST(AffineTransformTest, RectsBecomeTheBoundsOfTheirCorners) {
  const Rect r{{0, 0}, {100, 50}};
  // A node of size 100 x 50 with its centre anchor at (200, 100).
  EXPECT_EQ(affineApply(r, affineMake(1, 0, 0, 1, 150, 75)), (Rect{{150, 75}, {100, 50}}));
  // A quarter turn counter-clockwise about the origin: x spans [-50, 0], y [0, 100].
  const Rect turned = affineApply(r, affineRotate(kAffineIdentity, kQuarter));
  EXPECT_NEAR(turned.origin.x, -50, 1e-4);
  EXPECT_NEAR(turned.origin.y, 0, 1e-4);
  EXPECT_NEAR(turned.size.width, 50, 1e-4);
  EXPECT_NEAR(turned.size.height, 100, 1e-4);
  // A mirror: the bounds stay upright, with positive sizes.
  EXPECT_EQ(affineApply(r, affineMake(-1, 0, 0, 1, 0, 0)), (Rect{{-100, 0}, {100, 50}}));
  // 45 degrees: the square's diagonal becomes its width.
  const Rect diamond = affineApply(Rect{{0, 0}, {1, 1}}, affineRotate(kAffineIdentity, kQuarter / 2));
  EXPECT_NEAR(diamond.size.width, std::sqrt(2.0f), 1e-6);
  EXPECT_NEAR(diamond.origin.x, -std::sqrt(0.5f), 1e-6);
}

}  // namespace
