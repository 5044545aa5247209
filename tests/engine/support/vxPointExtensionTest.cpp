/*
 * Checks the point helpers with small inputs whose answers can be worked out by hand, such as a
 * 3-4-5 triangle, quarter and half turns, and lines that cross at known fractions. Clamping and
 * nearness run from tables of cases, since the values on the bounds matter most there. Rotation is
 * compared within 1e-6 because the sine and cosine of a rounded pi are not exact.
 */
#include "engine/support/vxPointExtension.h"

#include <cmath>
#include <limits>
#include <numbers>

#include <gtest/gtest.h>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(vxPointExtensionTest, LengthsDistancesAndLerp) {
  EXPECT_FLOAT_EQ(vxPointLength({3, 4}), 5);
  EXPECT_FLOAT_EQ(vxPointLength({0, 0}), 0);
  EXPECT_FLOAT_EQ(vxPointDistance({1, 1}, {4, 5}), 5);
  EXPECT_FLOAT_EQ(vxPointDistance({4, 5}, {1, 1}), 5);
  const CGPoint n = vxPointNormalize({3, -4});
  EXPECT_FLOAT_EQ(n.x, 0.6f);
  EXPECT_FLOAT_EQ(n.y, -0.8f);
  // The length is zero, so each part is 0 / 0 and comes back as NaN, not as zero.
  const CGPoint zero = vxPointNormalize({0, 0});
  EXPECT_TRUE(std::isnan(zero.x) && std::isnan(zero.y));
  EXPECT_EQ(vxPointLerp({0, 10}, {10, 20}, 0.25f), (CGPoint{2.5f, 12.5f}));
  EXPECT_EQ(vxPointLerp({0, 10}, {10, 20}, 0), (CGPoint{0, 10}));
  EXPECT_EQ(vxPointLerp({0, 10}, {10, 20}, 1), (CGPoint{10, 20}));
}

TEST(vxPointExtensionTest, ClampTakesTheBoundsInEitherOrder) {
  struct Case {
    float value, bound1, bound2, expected;
  };
  // A NaN value must come out as the larger bound, 10, whichever way round the bounds are given.
  // Equal bounds leave one possible result, so 3 becomes 2.
  const Case cases[] = {
      {5, 10, 0, 5}, {-1, 10, 0, 0}, {11, 0, 10, 10}, {10, 0, 10, 10},
      {0, 0, 10, 0}, {kNaN, 0, 10, 10}, {kNaN, 10, 0, 10}, {3, 2, 2, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vxClampFloat(c.value, c.bound1, c.bound2), c.expected)
        << c.value << " in " << c.bound1 << ", " << c.bound2;
  }
  EXPECT_EQ(vxPointClamp({-5, 50}, {0, 0}, {10, 10}), (CGPoint{0, 10}));
  EXPECT_EQ(vxPointClamp({5, 5}, {10, 10}, {0, 0}), (CGPoint{5, 5}));
}

TEST(vxPointExtensionTest, NearIncludesItsBounds) {
  struct Case {
    CGPoint a, b;
    float variance;
    bool near;
  };
  // Each axis is compared on its own, so the area is a square: (2, -2) is about 2.83 from the
  // origin and still near within 2.
  const Case cases[] = {
      {{1, 1}, {1, 1}, 0, true},      {{1, 1}, {1, 1.0001f}, 0, false}, {{1, 1}, {3, 3}, 2, true},
      {{1, 1}, {-1, -1}, 2, true},    {{1, 1}, {3.5f, 1}, 2, false},    {{1, 1}, {1, -1.5f}, 2, false},
      {{0, 0}, {2, -2}, 2, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vxPointNear(c.a, c.b, c.variance), c.near) << c.b.x << ", " << c.b.y << " within " << c.variance;
  }
}

TEST(vxPointExtensionTest, RotateAroundTurnsCounterClockwise) {
  const CGPoint r = vxPointRotateAround({1, 0}, {0, 0}, std::numbers::pi_v<float> / 2);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
  // The offset from the centre is (1, 0); half a turn makes it (-1, 0), which lands on (1, 2).
  const CGPoint about = vxPointRotateAround({3, 2}, {2, 2}, std::numbers::pi_v<float>);
  EXPECT_NEAR(about.x, 1, 1e-6);
  EXPECT_NEAR(about.y, 2, 1e-6);
}

TEST(vxPointExtensionTest, SegmentsIntersectAnswersForTheLines) {
  // The -7 marks both outputs, to show that a segment of zero length returns before writing them.
  float s = -7, t = -7;
  EXPECT_FALSE(vxSegmentsIntersect({1, 1}, {1, 1}, {0, 2}, {2, 0}, &s, &t));
  EXPECT_FALSE(vxSegmentsIntersect({0, 0}, {2, 2}, {3, 3}, {3, 3}, &s, &t));
  EXPECT_EQ(s, -7);
  EXPECT_EQ(t, -7);

  EXPECT_TRUE(vxSegmentsIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}, &s, &t));
  EXPECT_FLOAT_EQ(s, 0.5f);
  EXPECT_FLOAT_EQ(t, 0.5f);

  // Lines crossing outside the segments: S or T out of [0, 1].
  EXPECT_TRUE(vxSegmentsIntersect({0, 0}, {1, 0}, {3, -1}, {3, 1}, &s, &t));
  // The first segment is one unit long and the crossing is at x = 3, hence three lengths along it.
  EXPECT_FLOAT_EQ(s, 3);
  EXPECT_FLOAT_EQ(t, 0.5f);

  // Parallel and distinct: NO, with the undivided numerators written.
  EXPECT_FALSE(vxSegmentsIntersect({0, 0}, {1, 0}, {0, 1}, {1, 1}, &s, &t));
  EXPECT_NE(s, 0);
  // Collinear: YES.
  EXPECT_TRUE(vxSegmentsIntersect({0, 0}, {1, 0}, {2, 0}, {3, 0}, &s, &t));
  // The outputs are optional.
  EXPECT_TRUE(vxSegmentsIntersect({0, 0}, {2, 2}, {0, 2}, {2, 0}, nullptr, nullptr));
}

TEST(vxPointExtensionTest, AffineToMatrixIsColumnMajor) {
  GLfloat m[16];
  vxAffineToMatrix4(CGAffineTransform{}, m);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

  vxAffineToMatrix4(platform::affineMake(2, 3, 4, 5, 6, 7), m);
  // Each group of four is one column, so the translation 6, 7 sits at indexes 12 and 13.
  const GLfloat expected[16] = {2, 3, 0, 0, 4, 5, 0, 0, 0, 0, 1, 0, 6, 7, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], expected[i]) << i;
}

}  // namespace
