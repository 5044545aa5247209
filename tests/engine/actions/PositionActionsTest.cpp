// Move, jump and bezier actions: progress, stacking, copies and reverses.

#include <gtest/gtest.h>

#include <vector>

#include "engine/actions/VxBezierBy.h"
#include "engine/actions/VxBezierTo.h"
#include "engine/actions/VxJumpBy.h"
#include "engine/actions/VxJumpTo.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxNode.h"

namespace {

// Builds the node each test moves. The returned Ref has to stay in scope for the whole test,
// because the actions are handed the raw pointer from get().
Ref<VxNode> nodeAt(float x, float y) {
  auto node = VxNode::node();
  node->setPosition(CGPoint{x, y});
  return node;
}

// EXPECT_FLOAT_EQ allows a few units in the last place, so an expected 0 leaves almost no room for
// rounding. The jump test compares with EXPECT_NEAR instead.
void expectAt(const VxNode& node, float x, float y) {
  EXPECT_FLOAT_EQ(node.position().x, x);
  EXPECT_FLOAT_EQ(node.position().y, y);
}

TEST(PositionActionsTest, MoveOfOneSecondSteppedByQuartersAppliesEachQuarterAndEndsDone) {
  auto node = nodeAt(10, 20);
  auto move = VxMoveBy::actionWithDuration(1, CGPoint{100, -40});
  move->startWithTarget(node.get());
  const std::vector<float> expected{0, 0.25f, 0.5f, 0.75f, 1};
  for (std::size_t i = 0; i < expected.size(); i++) {
    EXPECT_FALSE(move->isDone()) << "step " << i;
    move->step(0.25f);
    // At i = 2 the progress is 0.5, giving (10 + 50, 20 - 20) = (60, 0).
    expectAt(*node, 10 + 100 * expected[i], 20 - 40 * expected[i]);
  }
  EXPECT_TRUE(move->isDone());
}

// Both moves start from (5, 5) and take turns updating. A move that wrote its start plus its own
// offset would wipe out the other's share; at t = 0.3 the sum is (35, 20).
TEST(PositionActionsTest, TwoMovesOnOneNodeAddTheirOffsets) {
  auto node = nodeAt(5, 5);
  auto right = VxMoveBy::actionWithDuration(1, CGPoint{100, 0});
  auto up = VxMoveBy::actionWithDuration(1, CGPoint{0, 50});
  right->startWithTarget(node.get());
  up->startWithTarget(node.get());
  for (float t : {0.f, 0.3f, 0.6f, 1.f}) {
    right->update(t);
    up->update(t);
    expectAt(*node, 5 + 100 * t, 5 + 50 * t);
  }
}

TEST(PositionActionsTest, DisplacementByGameCodeDuringAMoveIsKept) {
  auto node = nodeAt(0, 0);
  auto move = VxMoveTo::actionWithDuration(1, CGPoint{100, 0});
  move->startWithTarget(node.get());
  move->update(0.5f);
  node->setPosition(CGPoint{50, 30});  // moved up by 30 meanwhile
  // The second half adds the remaining 50 to x and leaves the outside change to y in place, so the
  // move ends 30 above its destination.
  move->update(1);
  expectAt(*node, 100, 30);
}

// The first start, from (10, 10), gives an offset of (40, 60), hence (30, 40) halfway.
TEST(PositionActionsTest, MoveToTakesItsOffsetAtEachStart) {
  auto node = nodeAt(10, 10);
  auto move = VxMoveTo::actionWithDuration(1, CGPoint{50, 70});
  move->startWithTarget(node.get());
  move->update(0.5f);
  expectAt(*node, 30, 40);
  move->update(1);
  expectAt(*node, 50, 70);

  node->setPosition(CGPoint{0, 0});
  // Starting again from (0, 0) needs a new offset of (50, 70). The one from the first start would
  // end at (40, 60).
  move->startWithTarget(node.get());
  move->update(1);
  expectAt(*node, 50, 70);
}

TEST(PositionActionsTest, CopiesAreOfTheSameClassAndReversesNegateTheOffset) {
  auto node = nodeAt(0, 0);
  auto by = VxMoveBy::actionWithDuration(2, CGPoint{30, -10});
  by->setTag(4);
  auto copy = cast<VxMoveBy>(by->copy());
  ASSERT_TRUE(copy);
  // The copy was made after the tag was set to 4, yet carries none: a tag stays with the action it
  // was set on.
  EXPECT_EQ(copy->tag(), kVxActionNoTag);
  EXPECT_FLOAT_EQ(copy->duration(), 2);

  auto back = cast<VxMoveBy>(by->reverse());
  ASSERT_TRUE(back);
  back->startWithTarget(node.get());
  back->update(1);
  expectAt(*node, -30, 10);

  auto to = VxMoveTo::actionWithDuration(1, CGPoint{40, 40});
  EXPECT_TRUE(cast<VxMoveTo>(to->copy()));
  to->startWithTarget(node.get());  // from (-30, 10): offset (70, 30)
  // The reverse is taken after the start, once the offset is known. The negated offset then serves
  // as an absolute destination, (-70, -30); as a displacement from (100, 100) it would lead to
  // (30, 70).
  auto toBack = cast<VxMoveTo>(to->reverse());
  ASSERT_TRUE(toBack);
  auto other = nodeAt(100, 100);
  toBack->startWithTarget(other.get());
  toBack->update(1);
  expectAt(*other, -70, -30);
}

// Two jumps split the progress in half, so the peaks of 40 fall at 0.25 and 0.75 and the landings
// at 0.5 and 1. x moves evenly: 10 + 100 * 0.25 = 35.
TEST(PositionActionsTest, JumpRisesToItsHeightInEachJumpAndEndsAtTheOffset) {
  auto node = nodeAt(10, 0);
  auto jump = VxJumpBy::actionWithDuration(1, CGPoint{100, 0}, 40, 2);
  jump->startWithTarget(node.get());
  struct Case {
    float t, x, y;
  };
  for (const Case& c : {Case{0.25f, 35, 40}, Case{0.5f, 60, 0}, Case{0.75f, 85, 40}, Case{1, 110, 0}}) {
    jump->update(c.t);
    EXPECT_NEAR(node->position().x, c.x, 1e-4) << "t = " << c.t;
    EXPECT_NEAR(node->position().y, c.y, 1e-4) << "t = " << c.t;
  }
  auto back = cast<VxJumpBy>(jump->reverse());
  ASSERT_TRUE(back);
  back->startWithTarget(node.get());
  back->update(1);
  EXPECT_NEAR(node->position().x, 10, 1e-4);
}

TEST(PositionActionsTest, JumpToAimsAtItsDestinationAfterARestartAndInACopy) {
  auto node = nodeAt(10, 10);
  auto jump = VxJumpTo::actionWithDuration(1, CGPoint{100, 50}, 20, 1);
  jump->startWithTarget(node.get());
  jump->update(1);
  expectAt(*node, 100, 50);

  node->setPosition(CGPoint{0, 0});
  jump->startWithTarget(node.get());
  jump->update(1);
  expectAt(*node, 100, 50);

  // Copied after two starts, the action has to pass on its destination and not its last offset:
  // (100, 50) added to (-20, 0) would end at (80, 50).
  auto copy = cast<VxJumpTo>(jump->copy());
  ASSERT_TRUE(copy);
  node->setPosition(CGPoint{-20, 0});
  copy->startWithTarget(node.get());
  copy->update(1);
  expectAt(*node, 100, 50);
}

TEST(PositionActionsTest, BezierFollowsTheCurveAndItsReverseReturns) {
  auto node = nodeAt(10, 10);
  _vxBezierConfig config;
  config.controlPoint_1 = CGPoint{0, 100};
  config.controlPoint_2 = CGPoint{100, 100};
  config.endPosition = CGPoint{100, 0};
  auto bezier = VxBezierBy::actionWithDuration(1, config);
  bezier->startWithTarget(node.get());
  bezier->update(0.5f);  // B(0.5) = 3/8 c1 + 3/8 c2 + 1/8 end
  expectAt(*node, 10 + 37.5f + 12.5f, 10 + 75);
  bezier->update(1);
  expectAt(*node, 110, 10);

  // The reverse starts from the old end, so its points are relative to that: controls (0, 100) and
  // (-100, 100), end (-100, 0). Halfway that gives (110 - 50, 10 + 75) = (60, 85).
  auto back = cast<VxBezierBy>(bezier->reverse());
  ASSERT_TRUE(back);
  back->startWithTarget(node.get());
  back->update(0.5f);
  expectAt(*node, 60, 85);  // the same curve backwards passes the same midpoint
  back->update(1);
  expectAt(*node, 10, 10);
}

TEST(PositionActionsTest, BezierToUsesAbsolutePointsFromWhereverItStarts) {
  _vxBezierConfig config;
  config.controlPoint_1 = CGPoint{0, 100};
  config.controlPoint_2 = CGPoint{100, 100};
  config.endPosition = CGPoint{100, 0};
  auto bezier = VxBezierTo::actionWithDuration(1, config);
  // One action serves both starts, so nothing relative may survive from the first. The offset to
  // the end is (100, 0) from the first node and (50, -50) from the second; reusing the first would
  // end at (150, 50).
  for (float start : {0.f, 50.f}) {
    auto node = nodeAt(start, start);
    bezier->startWithTarget(node.get());
    bezier->update(1);
    expectAt(*node, 100, 0);
  }
  EXPECT_TRUE(cast<VxBezierTo>(bezier->copy()));
}

}  // namespace
