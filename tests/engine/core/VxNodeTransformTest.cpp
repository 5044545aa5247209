/*
 * Checks where nodes land: the transform into the parent's space, the conversions to and from the
 * world, and the model-view matrix that transform() builds for drawing. The affine tests map known
 * points by hand-worked numbers and compare within 0.001, since rotation in floats is inexact. The
 * matrix tests capture the matrix stack after a callback and read its elements. Positions and
 * sizes are in points with y upwards, and a chain of nodes applies the innermost transform to a
 * point first.
 */
#include <cmath>
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/VxCamera.h"
#include "engine/core/VxNode.h"
#include "engine/effects/VxGridBase.h"
#include "platform/math/MatrixStack.h"

namespace {

// Exposes the cache flags.
class Exposed : public VxNode {
 public:
  using VxNode::isInverseDirty_;
  using VxNode::isTransformDirty_;
};

// With the default anchor and size the anchor offset is zero, so the node's origin lands exactly
// on its position.
Ref<VxNode> nodeAt(CGPoint position, CGPoint anchor = {}, CGSize size = {}) {
  auto n = VxNode::node();
  n->setContentSize(size);
  n->setAnchorPoint(anchor);
  n->setPosition(position);
  return n;
}

void expectNear(const CGPoint& actual, const CGPoint& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << "x";
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << "y";
}

void expectRectNear(const CGRect& actual, const CGRect& expected) {
  EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-3);
  EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-3);
  EXPECT_NEAR(actual.size.width, expected.size.width, 1e-3);
  EXPECT_NEAR(actual.size.height, expected.size.height, 1e-3);
}

// Loading the identity first means the result holds only what the callback multiplied in. The
// stack is shared state and keeps that result afterwards.
kmMat4 modelViewAfter(const std::function<void()>& apply) {
  vxMatrixMode(kVxGLModelView);
  vxMatrixLoadIdentity();
  apply();
  kmMat4 m;
  vxMatrixGet(kVxGLModelView, &m);
  return m;
}

TEST(VxNodeTransformTest, BoundingBoxInTheParentsSpace) {
  struct Case {
    const char* what;
    bool ignoreAnchor;
    float scale;
    float rotation;
    CGRect expected;
  };
  // The anchor offset is (50, 25), so the plain case starts at 200 - 50 = 150 and 100 - 25 = 75.
  // Scaling by 2 doubles the offset, giving 100 and 50. A quarter turn swaps the half extents,
  // giving 200 - 25 = 175 and 100 - 50 = 50.
  const Case cases[] = {
      {"anchor at the position", false, 1, 0, {{150, 75}, {100, 50}}},
      {"lower-left corner at the position", true, 1, 0, {{200, 100}, {100, 50}}},
      {"scaled about the anchor", false, 2, 0, {{100, 50}, {200, 100}}},
      {"turned a quarter about the anchor", false, 1, 90, {{175, 50}, {50, 100}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto n = nodeAt({200, 100}, {0.5f, 0.5f}, {100, 50});
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    n->setScale(c.scale);
    n->setRotation(c.rotation);
    expectRectNear(n->boundingBox(), c.expected);
  }
}

TEST(VxNodeTransformTest, PositiveRotationTurnsClockwise) {
  auto n = nodeAt({200, 100}, {0.5f, 0.5f}, {100, 50});
  n->setRotation(90);
  // The right-middle edge point, 50 to the right of the anchor, goes below it.
  expectNear(platform::affineApply(CGPoint{100, 25}, n->nodeToParentTransform()), {200, 50});

  // rotationY turns the x axis only, rotationX the y axis only.
  auto x = nodeAt({0, 0});
  // Turning just one axis makes the two axes no longer perpendicular, so each is checked by its
  // own unit point.
  x->setRotationY(90);
  expectNear(platform::affineApply(CGPoint{1, 0}, x->nodeToParentTransform()), {0, -1});
  expectNear(platform::affineApply(CGPoint{0, 1}, x->nodeToParentTransform()), {0, 1});
  EXPECT_EQ(x->rotation(), 0.0f);  // rotation reads rotationX
}

TEST(VxNodeTransformTest, SkewIsAppliedAboutTheAnchor) {
  auto n = nodeAt({10, 20}, {0.5f, 0.5f}, {100, 50});
  n->setSkewX(45);
  // (50, 50) is 25 above the anchor: skewed 25 to the right.
  expectNear(platform::affineApply(CGPoint{50, 50}, n->nodeToParentTransform()), {35, 45});
  // The anchor point itself does not move under skew and maps to the position.
  expectNear(platform::affineApply(CGPoint{50, 25}, n->nodeToParentTransform()), {10, 20});
}

TEST(VxNodeTransformTest, ChildAndWorldConversions) {
  auto root = nodeAt({10, 20});
  auto child = nodeAt({5, 5});
  root->addChild(child);
  // The offsets add up: 10 + 5 = 15 and 20 + 5 = 25.
  expectNear(child->convertToWorldSpace({0, 0}), {15, 25});
  expectNear(child->convertToNodeSpace({15, 25}), {0, 0});

  // Through a scaled and turned parent, and back.
  root->setScale(2);
  root->setRotation(30);
  // Unequal coordinates of opposite sign, so that swapped axes or a lost sign would show.
  const CGPoint local{3, -7};
  expectNear(child->convertToNodeSpace(child->convertToWorldSpace(local)), local);
  // The child's transform comes first, then the root's; the other order gives a different point
  // once the root is scaled and turned.
  const auto viaParent = platform::affineApply(platform::affineApply(local, child->nodeToParentTransform()),
                                               root->nodeToParentTransform());
  expectNear(child->convertToWorldSpace(local), viaParent);
}

TEST(VxNodeTransformTest, AnchorRelativeConversions) {
  auto root = nodeAt({10, 20});
  auto child = nodeAt({40, 30}, {0.5f, 0.5f}, {20, 10});
  root->addChild(child);
  // The anchor sits at the child's position, in the world (50, 50).
  expectNear(child->convertToNodeSpaceAR({50, 50}), {0, 0});
  expectNear(child->convertToWorldSpaceAR({0, 0}), {50, 50});
  // Without AR the result is measured from the lower-left corner, so the anchor reads as 0.5 x 20
  // = 10 and 0.5 x 10 = 5.
  expectNear(child->convertToNodeSpace({50, 50}), {10, 5});
}

TEST(VxNodeTransformTest, ScaleReadsTheXFactor) {
  auto n = VxNode::node();
  n->setScaleX(2);
  n->setScaleY(1);
  EXPECT_EQ(n->scale(), 2.0f);
  EXPECT_EQ(n->scaleY(), 1.0f);
}

TEST(VxNodeTransformTest, UnchangedAnchorOrSizeKeepsTheCache) {
  auto n = make<Exposed>();
  n->init();
  n->setAnchorPoint({0.5f, 0.5f});
  n->setContentSize({10, 10});
  // The transform and its inverse are cached separately, each with its own flag, so both getters
  // are called to start with both caches filled.
  n->nodeToParentTransform();
  n->parentToNodeTransform();
  ASSERT_FALSE(n->isTransformDirty_);

  n->setAnchorPoint({0.5f, 0.5f});
  n->setContentSize({10, 10});
  n->setIgnoreAnchorPointForPosition(false);
  EXPECT_FALSE(n->isTransformDirty_);
  EXPECT_FALSE(n->isInverseDirty_);

  n->setPosition(n->position());  // position marks even when equal
  EXPECT_TRUE(n->isTransformDirty_);
  EXPECT_TRUE(n->isInverseDirty_);
  // Rebuilds the transform to clear its flag, so that the next check shows the size change setting
  // it.
  n->nodeToParentTransform();

  n->setContentSize({20, 10});
  EXPECT_TRUE(n->isTransformDirty_);
  EXPECT_EQ(n->anchorPointInPoints(), (CGPoint{10, 5}));
}

TEST(VxNodeTransformTest, VertexZGoesIntoTheMatrixOnly) {
  auto n = nodeAt({200, 100}, {0.5f, 0.5f}, {100, 50});
  const CGRect before = n->boundingBox();
  // The 2D affine transform has no z, so the box and the conversions must not notice this value.
  n->setVertexZ(-3);
  EXPECT_EQ(n->boundingBox(), before);
  expectNear(n->convertToWorldSpace({0, 0}), {150, 75});

  const kmMat4 m = modelViewAfter([&] { n->transform(); });
  // The matrix is stored by columns, so elements 12 to 14 hold the translation: 200 - 50, 100 - 25
  // and the vertex z.
  EXPECT_FLOAT_EQ(m.mat[12], 150);
  EXPECT_FLOAT_EQ(m.mat[13], 75);
  EXPECT_FLOAT_EQ(m.mat[14], -3);
}

TEST(VxNodeTransformTest, TransformAncestorsAppliesTheChainRootFirst) {
  auto root = nodeAt({10, 20});
  auto mid = nodeAt({1, 2});
  auto leaf = nodeAt({5, 5});
  root->setScale(2);
  root->addChild(mid);
  mid->addChild(leaf);
  const kmMat4 m = modelViewAfter([&] {
    // Multiplies in root and mid but not leaf itself, so leaf's own transform has to follow it.
    // Reversing the calls would apply leaf outermost.
    leaf->transformAncestors();
    leaf->transform();
  });
  // root(mid(leaf origin)) = 2 * (1 + 5, 2 + 5) + (10, 20).
  EXPECT_FLOAT_EQ(m.mat[12], 22);
  EXPECT_FLOAT_EQ(m.mat[13], 34);
  EXPECT_FLOAT_EQ(m.mat[0], 2);
}

TEST(VxNodeTransformTest, UntouchedCameraChangesNothingAndAMovedOneTurnsAboutTheAnchor) {
  auto plain = nodeAt({30, 40}, {0.5f, 0.5f}, {20, 20});
  auto withCamera = nodeAt({30, 40}, {0.5f, 0.5f}, {20, 20});
  // Both nodes get the same turn, so a difference between the matrices can come only from the
  // camera.
  withCamera->setRotation(15);
  plain->setRotation(15);
  ASSERT_NE(withCamera->camera(), nullptr);
  const kmMat4 a = modelViewAfter([&] { plain->transform(); });
  const kmMat4 b = modelViewAfter([&] { withCamera->transform(); });
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(a.mat[i], b.mat[i]) << i;

  // A camera backed off along z: the anchor itself stays where it was.
  withCamera->camera()->setEyeX(0, 0, 10);
  const kmMat4 c = modelViewAfter([&] { withCamera->transform(); });
  // The anchor in node space is 0.5 x 20 = 10 on both axes. It must map to the position (30, 40),
  // with the eye's distance of 10 showing only as depth -10.
  kmVec3 anchor{10, 10, 0}, out{};
  vxVec3TransformCoord(&out, &anchor, &c);
  EXPECT_NEAR(out.x, 30, 1e-4);
  EXPECT_NEAR(out.y, 40, 1e-4);
  EXPECT_NEAR(out.z, -10, 1e-4);

  // While a grid is active the grid applies the camera, not the node.
  auto grid = make<VxGridBase>();
  grid->setActive(true);
  withCamera->setGrid(grid);
  // The eye is still moved back, yet the matrix equals the plain node's, so the node has left the
  // camera out.
  const kmMat4 d = modelViewAfter([&] { withCamera->transform(); });
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(a.mat[i], d.mat[i]) << i;
}

TEST(VxNodeTransformTest, ZeroScaleConversionsStayFinite) {
  auto n = nodeAt({10, 10});
  // A zero scale makes the matrix singular, and a plain inverse would divide by a determinant of
  // 0. Only finiteness is required here, not a particular point.
  n->setScale(0);
  const CGPoint p = n->convertToNodeSpace({12, 14});
  EXPECT_TRUE(std::isfinite(p.x));
  EXPECT_TRUE(std::isfinite(p.y));
}

}  // namespace
