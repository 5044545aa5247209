// Point lists and the cardinal and Catmull-Rom spline actions.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/actions/VxCardinalSplineBy.h"
#include "engine/actions/VxCardinalSplineTo.h"
#include "engine/actions/VxCatmullRomBy.h"
#include "engine/actions/VxCatmullRomTo.h"
#include "engine/actions/VxPointArray.h"
#include "engine/core/VxNode.h"

namespace {

// Keeps the order of the input, which the index checks below rely on. An empty input gives a list
// of capacity 0 with no points, used to test the two-point minimum.
Ref<VxPointArray> pointsOf(const std::vector<CGPoint>& points) {
  auto array = VxPointArray::arrayWithCapacity(static_cast<std::uint32_t>(points.size()));
  for (CGPoint p : points) array->addControlPoint(p);
  return array;
}

Ref<VxNode> splineNodeAt(float x, float y) {
  auto node = VxNode::node();
  node->setPosition(CGPoint{x, y});
  return node;
}

// The tolerance is absolute because the weighted sums of a spline rarely give an exact 0 in float.
// `what` names the failing stage where one test checks several positions.
void expectSplineAt(const VxNode& node, float x, float y, const char* what = "") {
  EXPECT_NEAR(node.position().x, x, 1e-4) << what;
  EXPECT_NEAR(node.position().y, y, 1e-4) << what;
}

// The corner path (0,0), (100,0), (100,100).
Ref<VxPointArray> corner() { return pointsOf({{0, 0}, {100, 0}, {100, 100}}); }

// Negative indexes read the first point and indexes past the end read the last. The splines depend
// on this: the first and last segments ask for neighbours that do not exist.
TEST(VxPointArrayTest, ReadsClampTheIndexToTheList) {
  auto points = corner();
  const std::vector<std::pair<std::int64_t, CGPoint>> cases = {
      {-1, {0, 0}}, {-1000, {0, 0}}, {0, {0, 0}}, {1, {100, 0}}, {2, {100, 100}}, {5, {100, 100}}};
  for (const auto& [index, expected] : cases)
    EXPECT_EQ(points->getControlPointAtIndex(index), expected) << index;
  // With no points there is nothing to clamp to, so the read falls back to the zero point.
  EXPECT_EQ(VxPointArray::arrayWithCapacity(0)->getControlPointAtIndex(0), CGPointZero) << "empty list";
}

// The list grows to (0,0), (1,1), (2,2), (3,3), where inserting at an index equal to the count
// appends. Replacing index 1 puts (9,9) over (1,1), and removing index 2 takes out (2,2).
TEST(VxPointArrayTest, EditsAtAnIndexAndOutsideTheList) {
  auto points = pointsOf({{1, 1}, {2, 2}});
  points->insertControlPoint(CGPoint{0, 0}, 0);
  points->insertControlPoint(CGPoint{3, 3}, 3);
  points->replaceControlPoint(CGPoint{9, 9}, 1);
  points->removeControlPointAtIndex(2);
  EXPECT_EQ(points->controlPoints(), (std::vector<CGPoint>{{0, 0}, {9, 9}, {3, 3}}));
  // Indexes outside the list change nothing.
  points->insertControlPoint(CGPoint{7, 7}, 4);
  // With three points, insertion accepts 0 to 3 but replacement and removal accept 0 to 2. The
  // indexes 4, 3 and 3 used here are therefore the first ones outside for each call.
  points->replaceControlPoint(CGPoint{7, 7}, 3);
  points->removeControlPointAtIndex(3);
  EXPECT_EQ(points->count(), 3u);
  EXPECT_EQ(points->controlPoints(), (std::vector<CGPoint>{{0, 0}, {9, 9}, {3, 3}}));
}

// Sizes 0 to 4 cover the empty list and both odd and even counts; with three points the middle one
// stays where it is while the outer two swap.
TEST(VxPointArrayTest, CopiesAndReversesAreNewLists) {
  for (std::size_t n : {0u, 1u, 2u, 3u, 4u}) {
    std::vector<CGPoint> list;
    for (std::size_t i = 0; i < n; ++i) list.push_back(CGPoint{static_cast<float>(i), 0});
    const std::vector<CGPoint> reversed(list.rbegin(), list.rend());
    auto points = pointsOf(list);

    auto copy = points->copy();
    auto back = points->reverse();
    EXPECT_EQ(copy->controlPoints(), list) << n;
    EXPECT_EQ(back->controlPoints(), reversed) << n;
    // Unlike reverse(), this changes the list itself. The copy and the reversed list are made
    // beforehand, so the last check can show that the copy has storage of its own.
    points->reverseInline();
    EXPECT_EQ(points->controlPoints(), reversed) << n;
    EXPECT_EQ(copy->controlPoints(), list) << "the copy is not changed, " << n;
  }
}

// Three points make two segments, each taking half of the progress, so with a duration of 2 a step
// of 1 crosses one segment. At a segment's start the curve meets the point for any tension; 0.3 is
// just an example.
TEST(SplineActionsTest, CardinalSplinePassesThroughItsPointsAtEachSegmentStart) {
  auto node = splineNodeAt(0, 0);
  auto spline = VxCardinalSplineTo::actionWithDuration(2, corner(), 0.3f);
  ASSERT_TRUE(spline);
  spline->startWithTarget(node.get());
  spline->step(0);  // the first step applies progress 0
  expectSplineAt(*node, 0, 0, "t = 0");
  spline->step(1);
  expectSplineAt(*node, 100, 0, "t = 0.5, the second point");
  spline->step(1);
  expectSplineAt(*node, 100, 100, "t = 1, the last point");
  EXPECT_TRUE(spline->isDone());
}

TEST(SplineActionsTest, TensionShapesTheCurveBetweenPoints) {
  // Midway along the first segment of the corner path: s = (1 - tension) / 2
  // pulls the curve below the line towards the coming turn.
  struct Case {
    float tension;
    CGPoint expected;
  };
  for (const Case& c : {Case{1, {50, 0}}, Case{0.5f, {50, -3.125f}}, Case{0, {50, -6.25f}}}) {
    auto node = splineNodeAt(0, 0);
    auto spline = VxCardinalSplineTo::actionWithDuration(2, corner(), c.tension);
    spline->startWithTarget(node.get());
    // Progress 0.25 is the middle of the first of two segments. There the point after the segment,
    // (100, 100), has weight -s/8, so y = -12.5 * s: tension 0.5 gives s = 0.25 and y = -3.125,
    // and tension 1 gives s = 0 and a straight line.
    spline->update(0.25f);
    expectSplineAt(*node, c.expected.x, c.expected.y, "tension");
  }
  // The Catmull-Rom forms are tension 0.5.
  auto node = splineNodeAt(0, 0);
  auto catmullRom = VxCatmullRomTo::actionWithDuration(2, corner());
  ASSERT_TRUE(catmullRom);
  EXPECT_FLOAT_EQ(catmullRom->tension(), 0.5f);
  catmullRom->startWithTarget(node.get());
  catmullRom->update(0.25f);
  expectSplineAt(*node, 50, -3.125f, "Catmull-Rom");
  // The middle of the second segment. The earlier point (0, 0) and the clamped last point both
  // weigh -s/8 and the two ends 0.5 + s/8 each, so x = 100 + 12.5 * s = 103.125 and the curve
  // swings outside the corner.
  catmullRom->update(0.75f);
  expectSplineAt(*node, 103.125f, 50, "second segment");
}

TEST(SplineActionsTest, ByFormIsRelativeToTheStartAndItsReverseComesBack) {
  auto node = splineNodeAt(50, 50);
  // The points are offsets from where the node stands at the start: (10, 0) from (50, 50) ends at
  // (60, 50).
  auto spline = VxCardinalSplineBy::actionWithDuration(1, pointsOf({{0, 0}, {10, 0}}), 0.5f);
  ASSERT_TRUE(spline);
  spline->startWithTarget(node.get());
  spline->update(0);
  expectSplineAt(*node, 50, 50);
  spline->update(1);
  expectSplineAt(*node, 60, 50);

  auto back = spline->reverse();
  ASSERT_TRUE(back);
  back->startWithTarget(node.get());
  back->update(1);
  expectSplineAt(*node, 50, 50, "reverse");

  // A longer path backwards passes its points in reverse order.
  auto path = VxCatmullRomBy::actionWithDuration(1, pointsOf({{0, 0}, {10, 0}, {10, 10}}));
  ASSERT_TRUE(path);
  auto reversed = cast<VxCatmullRomBy>(path->reverse());
  ASSERT_TRUE(reversed);
  // The order is turned round to (10,10), (10,0), (0,0), then the old last point (10,10) is
  // subtracted from each, so that the reversed path begins at (0, 0) as a relative path has to.
  EXPECT_EQ(reversed->points()->controlPoints(), (std::vector<CGPoint>{{0, 0}, {0, -10}, {-10, -10}}));
  // The forward path was not run, so the node is placed by hand where it would have ended. The
  // middle point (0, -10) then lands on (10, 0).
  node->setPosition(CGPoint{10, 10});
  reversed->startWithTarget(node.get());
  reversed->update(0.5f);
  expectSplineAt(*node, 10, 0, "middle point");
  reversed->update(1);
  expectSplineAt(*node, 0, 0, "where the path started");
}

TEST(SplineActionsTest, CopiesShareThePointsAndKeepClassAndTension) {
  auto points = corner();
  auto spline = VxCardinalSplineTo::actionWithDuration(3, points, 0.2f);
  auto copy = cast<VxCardinalSplineTo>(spline->copy());
  ASSERT_TRUE(copy);
  // A pointer comparison: the copy holds the same list, so an edit to the points reaches both
  // actions.
  EXPECT_EQ(copy->points(), points.get());
  EXPECT_FLOAT_EQ(copy->duration(), 3);
  EXPECT_FLOAT_EQ(copy->tension(), 0.2f);

  auto to = cast<VxCardinalSplineTo>(spline->reverse());
  ASSERT_TRUE(to);
  // The To form holds absolute points, so its reverse just turns the order round and subtracts
  // nothing, unlike the By form above.
  EXPECT_EQ(to->points()->controlPoints(), (std::vector<CGPoint>{{100, 100}, {100, 0}, {0, 0}}));
  EXPECT_FLOAT_EQ(to->tension(), 0.2f);

  auto catmullRom = VxCatmullRomTo::actionWithDuration(1, points);
  // Copies and reverses have to come back as the Catmull-Rom class, not as the cardinal spline
  // with the same tension.
  EXPECT_TRUE(cast<VxCatmullRomTo>(catmullRom->copy()));
  EXPECT_TRUE(cast<VxCatmullRomTo>(catmullRom->reverse()));
  auto by = VxCatmullRomBy::actionWithDuration(1, points);
  EXPECT_TRUE(cast<VxCatmullRomBy>(by->copy()));
  EXPECT_TRUE(cast<VxCardinalSplineBy>(VxCardinalSplineBy::actionWithDuration(1, points, 0)->copy()));
}

// The number of segments is one less than the number of points, so a single point leaves no
// segment to divide the progress over. The factories then return an empty Ref, which callers have
// to check before use.
TEST(SplineActionsTest, SplinesNeedTwoPoints) {
  EXPECT_FALSE(VxCardinalSplineTo::actionWithDuration(1, nullptr, 0.5f));
  EXPECT_FALSE(VxCardinalSplineTo::actionWithDuration(1, pointsOf({}), 0.5f));
  EXPECT_FALSE(VxCardinalSplineBy::actionWithDuration(1, pointsOf({{1, 1}}), 0.5f));
  EXPECT_FALSE(VxCatmullRomTo::actionWithDuration(1, pointsOf({{1, 1}})));
  EXPECT_FALSE(VxCatmullRomBy::actionWithDuration(1, pointsOf({{1, 1}})));

  // A shared list emptied after the action was made leaves the target alone.
  auto points = corner();
  auto spline = VxCatmullRomTo::actionWithDuration(1, points);
  // Removing from the back matters. After removing index 1 first, index 2 would lie outside the
  // list and the second call would change nothing, leaving two points and a valid path. This order
  // leaves one.
  points->removeControlPointAtIndex(2);
  points->removeControlPointAtIndex(1);
  // The start lies away from every point of the path, so any write by the spline would show.
  auto node = splineNodeAt(7, 8);
  spline->startWithTarget(node.get());
  for (float t : {0.f, 0.5f, 1.f}) spline->update(t);
  expectSplineAt(*node, 7, 8);
}

TEST(SplineActionsTest, AnotherMoversDisplacementIsKeptForTheRestOfThePath) {
  auto node = splineNodeAt(0, 0);
  // Tension 1 makes the segments straight, so the expected values are plain path points plus the
  // displacement: (100, 50) becomes (100, 80) at progress 0.75.
  auto spline = VxCardinalSplineTo::actionWithDuration(2, corner(), 1);
  spline->startWithTarget(node.get());
  spline->update(0.5f);
  expectSplineAt(*node, 100, 0);
  node->setPosition(CGPoint{100, 30});  // moved up by 30 meanwhile
  spline->update(0.75f);
  expectSplineAt(*node, 100, 80);
  spline->update(1);  // no further movement: the offset still applies
  expectSplineAt(*node, 100, 130);
}

TEST(SplineActionsTest, ProgressOutsideZeroToOneStaysInTheEndSegments) {
  // Ease actions hand on progress below 0 and above 1.
  auto node = splineNodeAt(0, 0);
  auto spline = VxCardinalSplineTo::actionWithDuration(1, pointsOf({{0, 0}, {100, 0}}), 1);
  spline->startWithTarget(node.get());
  // With tension 1 the weight of the second point is 3t^2 - 2t^3. At t = -0.2 that is 0.12 + 0.016
  // = 0.136, which puts x at 13.6, in front of the start and not behind it.
  spline->update(-0.2f);  // the first segment's curve at -0.2
  expectSplineAt(*node, 13.6f, 0);
  spline->update(1.2f);  // the last point's segment
  expectSplineAt(*node, 100, 0);
  // Converting a NaN, an infinity or a float beyond the integer's range to an integer is undefined
  // in C++, so such progress has to be caught before it becomes a segment index. No position is
  // expected here.
  for (float t : {-1e30f, 1e30f, -INFINITY, NAN}) spline->update(t);  // no undefined conversion

  // On the corner path (segment share 0.5): up to one share past the end the
  // last segment's curve goes on; beyond it every point read is the last one.
  auto cornerNode = splineNodeAt(0, 0);
  auto catmullRom = VxCatmullRomTo::actionWithDuration(1, corner());
  catmullRom->startWithTarget(cornerNode.get());
  // The curve continues from the last point at (1.2 - 1) / 0.5 = 0.4 of a share. The point before
  // it, (100, 0), weighs -0.036 there and the clamped reads of (100, 100) make up 1.036, so y =
  // 103.6.
  catmullRom->update(1.2f);
  expectSplineAt(*cornerNode, 100, 103.6f, "past the end, still curving");
  catmullRom->update(1.6f);
  expectSplineAt(*cornerNode, 100, 100, "a share or more past the end");
}

}  // namespace
