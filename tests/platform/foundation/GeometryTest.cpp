/*
 * Checks the union, intersection, overlap test and overlap area of rectangles against one table,
 * asking most of them with the arguments swapped as well.
 */
#include "platform/foundation/Geometry.h"

#include <gtest/gtest.h>

namespace {

using platform::Rect;

constexpr Rect box(float x, float y, float w, float h) { return Rect{{x, y}, {w, h}}; }

TEST(GeometryTest, UnionAndIntersectionOfRectangles) {
  struct Case {
    const char* what;
    Rect a, b, together, shared;
    bool overlap;
    float area;
  };
  // For "crossing", x runs from 5 to 10 and y from 0 to 5, so the shared part is 5 by 5 with area
  // 25. "touching edges" would be 0 wide and 10 high, but once one side is empty both sizes are 0.
  // The origin stays at the larger left and top edges.
  const Case cases[] = {
      {"apart", box(0, 0, 10, 10), box(20, 5, 5, 5), box(0, 0, 25, 10), box(20, 5, 0, 0), false, 0},
      {"touching edges", box(0, 0, 10, 10), box(10, 0, 10, 10), box(0, 0, 20, 10), box(10, 0, 0, 0), false,
       0},
      {"crossing", box(0, 0, 10, 10), box(5, -5, 10, 10), box(0, -5, 15, 15), box(5, 0, 5, 5), true, 25},
      {"one inside the other", box(0, 0, 10, 10), box(2, 3, 4, 5), box(0, 0, 10, 10), box(2, 3, 4, 5), true,
       20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(platform::rectUnion(c.a, c.b), c.together);
    EXPECT_EQ(platform::rectUnion(c.b, c.a), c.together);
    EXPECT_EQ(platform::rectIntersection(c.a, c.b), c.shared);
    EXPECT_EQ(platform::rectsOverlap(c.a, c.b), c.overlap);
    EXPECT_EQ(platform::rectsOverlap(c.b, c.a), c.overlap);
    EXPECT_FLOAT_EQ(platform::overlapArea(c.a, c.b), c.area);
  }
}

}  // namespace
