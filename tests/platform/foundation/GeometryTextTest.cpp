/*
 * Checks the text form of points, sizes and rectangles, first reading it and then writing it.
 * Reading is lenient: a number that is missing, unreadable or not finite becomes 0, and the rest
 * is still used.
 */
#include "platform/foundation/GeometryText.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

// Each number stands alone, so "{a,2}" still yields 2. 1e99 is too large for a float and counts as
// not finite.
TEST(GeometryTextTest, PointsAndSizesReadLeniently) {
  struct Case {
    const char* text;
    float first, second;
  } cases[] = {
      {"{1,2}", 1, 2},
      {" { 1.5 , -2 } ", 1.5f, -2},
      {"{3}", 3, 0},
      {"{}", 0, 0},
      {"", 0, 0},
      {"garbage", 0, 0},
      {"1,2", 0, 0},            // no braces
      {"{a,2}", 0, 2},          // unreadable first number
      {"{+4,1e2}", 4, 100},
      {"{1e99,nan}", 0, 0},     // not finite
      {"{7, 8", 7, 8},          // never closed
      {"x{5,6}y", 5, 6},
      {"{1,2,3}", 1, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(pointFromString(c.text), (Point{c.first, c.second}));
    EXPECT_EQ(sizeFromString(c.text), (Size{c.first, c.second}));
  }
}

// Inner braces keep a short pair in its place: "{{1},{3,4}}" gives the origin (1, 0) and does not
// move 3 into y. Without inner braces the four numbers are taken in order.
TEST(GeometryTextTest, RectsReadTheirTwoPairs) {
  struct Case {
    const char* text;
    Rect rect;
  } cases[] = {
      {"{{1,2},{3,4}}", {{1, 2}, {3, 4}}},
      {" { { 0.5 , -1 } , { 30 , 40.25 } } ", {{0.5f, -1}, {30, 40.25f}}},
      {"{{1,2},{3}}", {{1, 2}, {3, 0}}},
      {"{{1},{3,4}}", {{1, 0}, {3, 4}}},
      {"{{1,2}}", {{1, 2}, {0, 0}}},
      {"{1,2,3,4}", {{1, 2}, {3, 4}}},
      {"", {}},
      {"garbage", {}},
      {"{{1,2},{3,4", {{1, 2}, {3, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rectFromString(c.text), c.rect);
  }
}

// The values, such as 0.25 and -7.125, are exact in binary, so the text can be expected to read
// back equal to the bit.
TEST(GeometryTextTest, FormattedTextReadsBack) {
  const Rect rect{{-1.5f, 2}, {0.25f, 1024}};
  EXPECT_EQ(stringFromRect(rect), "{{-1.5, 2}, {0.25, 1024}}");
  EXPECT_EQ(rectFromString(stringFromRect(rect)), rect);
  EXPECT_EQ(stringFromPoint({3, 4}), "{3, 4}");
  EXPECT_EQ(stringFromSize({0.5f, 0}), "{0.5, 0}");
  EXPECT_EQ(pointFromString(stringFromPoint({-7.125f, 1e6f})), (Point{-7.125f, 1e6f}));
}

}  // namespace
}  // namespace platform
