/*
 * Draws boxes, segments, dots and a polygon with the vxPrim functions and compares single pixels
 * of the read-back screen with exact colours. A test attaches a view, draws, calls readBack() and
 * only then looks at pixels with at(), which sees the last read-back. Colour and dot size are
 * state shared by successive draws, so the fixture sets both before a test begins. Where draw
 * calls matter, vxDrawCallCount is zeroed just before the draws to be counted.
 */
#include "engine/render/vxDrawingPrimitives.h"

#include <gtest/gtest.h>

#include "engine/core/VxDirector.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

using vxtest::Rgba;

using vxtest::kBlack;
using vxtest::kWhite;
using vxtest::kRed;
using vxtest::kGreen;

// A 64 x 48-point view in 2D projection, cleared to opaque black; the
// primitives then draw in window points.
class VxDrawingPrimitivesTest : public vxtest::HeadlessDirector {
 protected:
  static constexpr int kWidth = 64;
  static constexpr int kHeight = 48;

  VxDrawingPrimitivesTest() : HeadlessDirector(kWidth, kHeight) {}

  void SetUp() override {
    HeadlessDirector::SetUp();
    // A fatal assertion in the base method leaves only that method, so without this check the
    // set-up would go on after it failed.
    if (HasFatalFailure()) return;
    vxPrimSetColorF(1, 1, 1, 1);
    vxPrimSetDotSize(1);
  }

  void attachView(int scale) {
    HeadlessDirector::attachView(kWidth, kHeight, scale);
    if (HasFatalFailure()) return;
    clearScreen(0, 0, 0, 1);
  }

  void readBack() { readScreen(); }
};

TEST_F(VxDrawingPrimitivesTest, FilledBoxCoversItsRectangleWhicheverCornersComeFirst) {
  struct Corners {
    const char* name;
    CGPoint origin, destination;
  };
  const Corners cases[] = {
      {"lower-left to upper-right", {10, 8}, {30, 20}},
      {"upper-right to lower-left", {30, 20}, {10, 8}},
      {"upper-left to lower-right", {10, 20}, {30, 8}},
  };
  attachView(1);
  for (const Corners& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this clear, red left by the previous corner order could satisfy the checks of the
    // next one.
    glClear(GL_COLOR_BUFFER_BIT);
    vxDrawCallCount = 0;
    vxPrimBoxFilled(c.origin, c.destination, _vxColor4F{1, 0, 0, 1});
    EXPECT_EQ(vxDrawCallCount, 0u) << "filled shapes do not count their draw call";
    readBack();
    // The box covers pixels 10 to 29 across and 8 to 19 up: the far edges 30 and 20 are outside,
    // so (29, 19) is red and (30, 14) stays black.
    EXPECT_EQ(at(10, 8), kRed);
    EXPECT_EQ(at(29, 19), kRed);
    EXPECT_EQ(at(20, 14), kRed);
    EXPECT_EQ(at(9, 14), kBlack);
    EXPECT_EQ(at(30, 14), kBlack);
    EXPECT_EQ(at(20, 7), kBlack);
    EXPECT_EQ(at(20, 20), kBlack);
  }
}

TEST_F(VxDrawingPrimitivesTest, SegmentDrawsInTheCurrentColourAndFilledShapesLeaveItAlone) {
  attachView(1);
  vxPrimSetColorF(0, 1, 0, 1);
  vxPrimBoxFilled(CGPoint{0, 0}, CGPoint{8, 8}, _vxColor4F{1, 0, 0, 1});
  vxDrawCallCount = 0;
  // y = 30.5 is the centre of pixel row 30, so only that row is lit and rows 29 and 31 stay black.
  vxPrimSegment(CGPoint{10, 30.5f}, CGPoint{50, 30.5f});
  EXPECT_EQ(vxDrawCallCount, 1u);
  readBack();
  EXPECT_EQ(at(4, 4), kRed);
  EXPECT_EQ(at(10, 30), kGreen);
  EXPECT_EQ(at(30, 30), kGreen);
  EXPECT_EQ(at(49, 30), kGreen);
  EXPECT_EQ(at(30, 29), kBlack);
  EXPECT_EQ(at(30, 31), kBlack);
  EXPECT_EQ(at(51, 30), kBlack);
}

TEST_F(VxDrawingPrimitivesTest, BoxOutlineDrawsFourSidesAndLeavesTheInsideEmpty) {
  attachView(1);
  vxPrimSetColorB(255, 128, 0, 255);
  vxDrawCallCount = 0;
  vxPrimBoxOutline(CGPoint{40.5f, 30.5f}, CGPoint{10.5f, 10.5f});
  // One draw call for each side; the half-point corners put the sides on pixel columns 10 and 40
  // and rows 10 and 30.
  EXPECT_EQ(vxDrawCallCount, 4u);
  readBack();
  const Rgba orange{255, 128, 0, 255};
  EXPECT_EQ(at(25, 10), orange) << "bottom side";
  EXPECT_EQ(at(25, 30), orange) << "top side";
  EXPECT_EQ(at(10, 20), orange) << "left side";
  EXPECT_EQ(at(40, 20), orange) << "right side";
  EXPECT_EQ(at(25, 20), kBlack) << "inside";
}

TEST_F(VxDrawingPrimitivesTest, DotsAreWhiteOnePixelByDefault) {
  attachView(1);
  // A fresh program, as after start-up; the colour and size were set to their
  // start values by the fixture.
  vxPrimRelease();
  vxDrawCallCount = 0;
  const CGPoint dots[] = {{5.5f, 5.5f}, {20.5f, 9.5f}};
  vxPrimDots(dots, 2);
  EXPECT_EQ(vxDrawCallCount, 1u);
  readBack();
  EXPECT_EQ(at(5, 5), kWhite);
  EXPECT_EQ(at(20, 9), kWhite);
  EXPECT_EQ(at(6, 5), kBlack);
  EXPECT_EQ(at(5, 6), kBlack);
  EXPECT_EQ(at(4, 5), kBlack);
}

TEST_F(VxDrawingPrimitivesTest, DotSizeIsScaledByTheFactorWhenSetAndNotLater) {
  attachView(2);
  vxPrimSetDotSize(3);  // 6 pixels at scale 2
  vxPrimDot(CGPoint{20.5f, 20.5f});  // centre at pixel (41, 41)
  readBack();
  // Six pixels around 41 run from 41 - 3 = 38 to 43; 37 and 44 are the first ones outside.
  for (int x : {38, 43}) EXPECT_EQ(at(x, 41), kWhite) << x;
  for (int x : {37, 44}) EXPECT_EQ(at(x, 41), kBlack) << x;

  // The stored size stays 6 pixels after the factor goes back to 1.
  ASSERT_TRUE(director_->enableRetinaDisplay(false));
  scale_ = 1;
  glClear(GL_COLOR_BUFFER_BIT);
  vxPrimDot(CGPoint{20, 20});  // centre at pixel (20, 20)
  readBack();
  // Still six pixels wide, now 17 to 22. A size kept in points would give three pixels here.
  for (int x : {17, 22}) EXPECT_EQ(at(x, 20), kWhite) << x;
  for (int x : {16, 23}) EXPECT_EQ(at(x, 20), kBlack) << x;
}

TEST_F(VxDrawingPrimitivesTest, NullPointArraysDrawNothing) {
  attachView(1);
  vxDrawCallCount = 0;
  // The count of 3 is not zero, so it is the null pointer alone that must stop the draw.
  vxPrimDots(nullptr, 3);
  vxPrimPolygonFilled(nullptr, 3, _vxColor4F{1, 0, 0, 1});
  EXPECT_EQ(vxDrawCallCount, 0u);
  readBack();
  EXPECT_EQ(at(0, 0), kBlack);
}

}  // namespace
