/*
 * Checks a node that places its children by a ratio of its own movement plus an offset. Adding a
 * child places it at once and stores a record of its ratio and offset; visit later places the
 * recorded children again, but only if the node's absolute position differs from the last one it
 * handled. Records must therefore come and go together with the children.
 */
#include <gtest/gtest.h>

#include "engine/nodes/CGPointObject.h"
#include "engine/nodes/VxParallaxNode.h"
#include "engine/support/VxArray.h"
#include "engine/support/vxArrayRecord.h"
#include "tests/support/engine/HeadlessDirector.h"

namespace {

class VxParallaxNodeTest : public vxtest::HeadlessDirector {
 protected:
  void SetUp() override {
    HeadlessDirector::SetUp();
    if (HasFatalFailure()) return;
    attachView(64, 64);
  }
};

TEST_F(VxParallaxNodeTest, ChildrenFollowAShareOfTheAbsoluteMovement) {
  auto root = VxNode::node();
  root->setPosition(CGPoint{50, 0});
  auto parallax = VxParallaxNode::node();
  parallax->setPosition(CGPoint{150, 0});
  root->addChild(parallax);
  // The parent's position counts as well: 50 + 150.
  EXPECT_EQ(parallax->absolutePosition_(), (CGPoint{200, 0}));

  auto half = VxNode::node();
  half->setTag(7);
  auto fixed = VxNode::node();
  ASSERT_TRUE(parallax->addChild(half, 1, CGPoint{0.5f, 0.5f}, CGPoint{10, 0}));
  ASSERT_TRUE(parallax->addChild(fixed, -1, CGPoint{1, 1}, CGPoint{0, 5}));
  // The parent is left out at this stage: 150 x 0.5 + 10 = 85.
  EXPECT_EQ(half->position(), (CGPoint{85, 0})) << "own position x ratio + offset when added";
  EXPECT_EQ(half->tag(), 7);
  EXPECT_EQ(half->zOrder(), 1);

  parallax->visit();
  EXPECT_EQ(half->position(), (CGPoint{-90, 0})) << "10 + 200 x 0.5 - 200";
  // With ratio 1 the two position terms cancel out, so the child stays at its offset within the
  // node.
  EXPECT_EQ(fixed->position(), (CGPoint{0, 5}));
  EXPECT_EQ(parallax->lastPosition(), (CGPoint{200, 0}));

  // Placed only when the absolute position changes.
  half->setPosition(CGPoint{1, 1});
  parallax->visit();
  EXPECT_EQ(half->position(), (CGPoint{1, 1}));
  root->setPosition(CGPoint{0, 20});
  parallax->visit();
  // Moving only the parent is enough. The absolute position is now (150, 20).
  EXPECT_EQ(half->position(), (CGPoint{10 + 75 - 150, 10 - 20}));
}

TEST_F(VxParallaxNodeTest, AtTheStartingMarkChildrenKeepTheirPlacesUntilTheNodeMoves) {
  auto parallax = VxParallaxNode::node();
  // This equals the last position a new node starts with, so the first visit sees no change and
  // places nothing.
  parallax->setPosition(CGPoint{-100, -100});
  auto child = VxNode::node();
  ASSERT_TRUE(parallax->addChild(child, 0, CGPoint{0, 0}, CGPoint{3, 4}));
  EXPECT_EQ(child->position(), (CGPoint{3, 4}));
  child->setPosition(CGPoint{9, 9});
  parallax->visit();
  EXPECT_EQ(child->position(), (CGPoint{9, 9}));
  parallax->setPosition(CGPoint{0, 0});
  parallax->visit();
  EXPECT_EQ(child->position(), (CGPoint{3, 4}));
}

TEST_F(VxParallaxNodeTest, OnlyChildrenWithARatioAreTakenAndRemovingOneDropsItsRecord) {
  auto parallax = VxParallaxNode::node();
  auto plain = VxNode::node();
  EXPECT_FALSE(parallax->addChild(plain));
  EXPECT_FALSE(parallax->addChild(plain, 1, 2));
  EXPECT_EQ(parallax->children(), nullptr);

  // A child the node cannot take leaves no record behind.
  auto other = VxNode::node();
  auto taken = VxNode::node();
  other->addChild(taken);
  EXPECT_FALSE(parallax->addChild(taken, 0, CGPoint{1, 1}, CGPoint{}));
  EXPECT_FALSE(parallax->addChild(nullptr, 0, CGPoint{1, 1}, CGPoint{}));
  // The array exists but is empty: both refused children left it without a record.
  EXPECT_EQ(parallax->parallaxArray()->count, 0u);

  auto a = VxNode::node();
  auto b = VxNode::node();
  ASSERT_TRUE(parallax->addChild(a, 0, CGPoint{0, 0}, CGPoint{1, 1}));
  ASSERT_TRUE(parallax->addChild(b, 0, CGPoint{0, 0}, CGPoint{2, 2}));
  parallax->removeChild(a, true);
  ASSERT_EQ(parallax->parallaxArray()->count, 1u);
  // The record of b moves up to index 0 once that of a is gone.
  EXPECT_EQ(static_cast<CGPointObject*>(parallax->parallaxArray()->objects[0])->child(), b.get());
  a->setPosition(CGPoint{50, 50});
  parallax->setPosition(CGPoint{30, 30});
  parallax->visit();
  EXPECT_EQ(a->position(), (CGPoint{50, 50})) << "no longer moved";
  // Ratio 0 leaves offset minus position, which cancels the node's own movement.
  EXPECT_EQ(b->position(), (CGPoint{2 - 30, 2 - 30}));

  parallax->removeAllChildrenWithCleanup(true);
  EXPECT_EQ(parallax->parallaxArray()->count, 0u);
  EXPECT_EQ(b->parent(), nullptr);
}

}  // namespace
