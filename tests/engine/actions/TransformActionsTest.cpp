// Rotate, skew and scale actions: wrapping, the shorter way round, reverses.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/actions/VxRotateBy.h"
#include "engine/actions/VxRotateTo.h"
#include "engine/actions/VxScaleBy.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSkewBy.h"
#include "engine/actions/VxSkewTo.h"
#include "engine/core/VxNode.h"

namespace {

// The start is wrapped first, then a difference of more than half a turn is corrected by 360. The
// end is left unwrapped, so 350 to 10 finishes at 370.
TEST(TransformActionsTest, RotateToTurnsTheShorterWayOnce) {
  struct Case {
    float from, to, end;
  };
  // 350 -> 10 turns +20; -30 -> 300 turns -30; 0 -> 1000 is corrected once only (+640);
  // 720 + 90 wraps to 90 before turning to 100.
  for (const Case& c : {Case{350, 10, 370}, Case{-30, 300, -60}, Case{0, 1000, 640}, Case{810, 100, 100}}) {
    auto node = VxNode::node();
    node->setRotation(c.from);
    auto rotate = VxRotateTo::actionWithDuration(1, c.to);
    rotate->startWithTarget(node.get());
    rotate->update(0.5f);
    // fmod keeps the sign of its first argument: 810 becomes 90, but -30 stays -30 and does not
    // become 330. Halfway from 350 to 370 the rotation reads 360.
    const float start = std::fmod(c.from, 360.0f);
    EXPECT_FLOAT_EQ(node->rotationX(), start + (c.end - start) / 2) << c.from << " -> " << c.to;
    rotate->update(1);
    EXPECT_FLOAT_EQ(node->rotationX(), c.end) << c.from << " -> " << c.to;
    EXPECT_FLOAT_EQ(node->rotationY(), c.end) << c.from << " -> " << c.to;
  }
}

// RotateTo wraps its start, but RotateBy adds to the raw value: 400 + 90 = 490, where a wrapped
// start would give 130. This is what lets the reverse return to exactly 400 and -10.
TEST(TransformActionsTest, RotateByAddsToTheUnwrappedRotationPerAxisAndReverses) {
  auto node = VxNode::node();
  node->setRotationX(400);
  node->setRotationY(-10);
  auto rotate = VxRotateBy::actionWithDuration(1, 90, 30);
  rotate->startWithTarget(node.get());
  rotate->update(1);
  EXPECT_FLOAT_EQ(node->rotationX(), 490);
  EXPECT_FLOAT_EQ(node->rotationY(), 20);

  auto back = cast<VxRotateBy>(rotate->reverse());
  ASSERT_TRUE(back);
  back->startWithTarget(node.get());
  back->update(1);
  EXPECT_FLOAT_EQ(node->rotationX(), 400);
  EXPECT_FLOAT_EQ(node->rotationY(), -10);
  // RotateTo gives no reverse, so callers get an empty Ref, while MoveTo does return one.
  EXPECT_FALSE(VxRotateTo::actionWithDuration(1, 5)->reverse());
}

TEST(TransformActionsTest, SkewWrapsXAt180AndYAt360) {
  auto node = VxNode::node();
  node->setSkewX(200);
  node->setSkewY(200);
  auto skew = VxSkewBy::actionWithDuration(1, 10, 10);
  skew->startWithTarget(node.get());
  // Progress 0 already writes the wrapped start: 200 becomes 20 on x, while y stays below its
  // limit of 360 and keeps 200.
  skew->update(0);
  EXPECT_FLOAT_EQ(node->skewX(), 20);
  EXPECT_FLOAT_EQ(node->skewY(), 200);
  skew->update(1);
  EXPECT_FLOAT_EQ(node->skewX(), 30);
  EXPECT_FLOAT_EQ(node->skewY(), 210);

  auto to = VxSkewTo::actionWithDuration(1, 0, 20);
  node->setSkewX(170);
  node->setSkewY(350);
  to->startWithTarget(node.get());
  to->update(1);
  // The way from 170 to 0 is 170 degrees, under half a turn, so it is taken directly. On y, 350 to
  // 20 would be -330.
  EXPECT_FLOAT_EQ(node->skewX(), 0);
  EXPECT_FLOAT_EQ(node->skewY(), 380);  // +30 the shorter way
}

// Copy and reverse are both taken after the action has run, so they have to carry the amount of 10
// and not values worked out at the start. The skew goes 40, 50, then 60 with the copy, and back to
// 50.
TEST(TransformActionsTest, SkewByCopyAfterAStartKeepsTheAmounts) {
  auto node = VxNode::node();
  node->setSkewX(40);
  auto skew = VxSkewBy::actionWithDuration(1, 10, 0);
  skew->startWithTarget(node.get());
  skew->update(1);
  auto copy = cast<VxSkewBy>(skew->copy());
  ASSERT_TRUE(copy);
  copy->startWithTarget(node.get());
  copy->update(1);
  EXPECT_FLOAT_EQ(node->skewX(), 60);

  auto back = cast<VxSkewBy>(skew->reverse());
  ASSERT_TRUE(back);
  back->startWithTarget(node.get());
  back->update(1);
  EXPECT_FLOAT_EQ(node->skewX(), 50);
}

// The factor applies to the scale at the start: 1.5 * 2 = 3, with 2.25 halfway. The reverse uses
// the factor 1/2, which brings 3 back to 1.5.
TEST(TransformActionsTest, ScaleByMultipliesTheStartScaleAndReversesByTheInverse) {
  auto node = VxNode::node();
  node->setScale(1.5f);
  auto scale = VxScaleBy::actionWithDuration(1, 2);
  scale->startWithTarget(node.get());
  scale->update(0.5f);
  EXPECT_FLOAT_EQ(node->scaleX(), 2.25f);
  scale->update(1);
  EXPECT_FLOAT_EQ(node->scaleX(), 3);
  EXPECT_FLOAT_EQ(node->scaleY(), 3);

  auto back = cast<VxScaleBy>(scale->reverse());
  ASSERT_TRUE(back);
  back->startWithTarget(node.get());
  back->update(1);
  EXPECT_FLOAT_EQ(node->scaleX(), 1.5f);

  auto to = VxScaleTo::actionWithDuration(1, 0.5f, 4);
  to->startWithTarget(node.get());
  to->update(1);
  EXPECT_FLOAT_EQ(node->scaleX(), 0.5f);
  EXPECT_FLOAT_EQ(node->scaleY(), 4);
  // Like RotateTo, ScaleTo offers no reverse.
  EXPECT_FALSE(to->reverse());
}

}  // namespace
