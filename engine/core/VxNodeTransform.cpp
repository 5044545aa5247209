// VxNode's geometry: the setters that invalidate the cached transforms, the
// node-to-parent transform, its inverse, world transforms, conversions and
// the GL matrix built during drawing.

#include <cmath>
#include <cstdint>

#include "engine/core/VxCamera.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxNode.h"
#include "engine/core/VxNodeGrid.h"
#include "engine/core/VxResizeListener.h"
#include "engine/core/VxTouch.h"
#include "engine/support/vxPointExtension.h"
#include "platform/math/MatrixStack.h"

namespace {

// Degrees to radians: the float nearest to pi / 180.
constexpr float kDegreesToRadians = 0.017453292f;

}  // namespace

void VxNode::setPosition(const CGPoint& position) {
  position_ = position;
  markTransformDirty();
}

void VxNode::setRotation(float degrees) {
  rotationX_ = rotationY_ = degrees;
  markTransformDirty();
}

void VxNode::setRotationX(float degrees) {
  rotationX_ = degrees;
  markTransformDirty();
}

void VxNode::setRotationY(float degrees) {
  rotationY_ = degrees;
  markTransformDirty();
}

namespace {
// One slot for the whole program: installing a hook replaces the earlier one, and null switches
// the calls off.
VxRestingScaleHook restingScaleHook = nullptr;
}  // namespace

void vxSetRestingScaleHook(VxRestingScaleHook hook) { restingScaleHook = hook; }

void VxNode::setScale(float scale) {
  scaleX_ = scaleY_ = scale;
  markTransformDirty();
  // The hook runs after the new scale is stored and the transform marked, so what it measures from
  // this node already reflects the change. Nodes outside the running scene are skipped.
  if (restingScaleHook && isRunning_) restingScaleHook(this);
}

void VxNode::setScaleX(float scale) {
  scaleX_ = scale;
  markTransformDirty();
}

void VxNode::setScaleY(float scale) {
  scaleY_ = scale;
  markTransformDirty();
  if (restingScaleHook && isRunning_) restingScaleHook(this);
}

void VxNode::setSkewX(float degrees) {
  skewX_ = degrees;
  markTransformDirty();
}

void VxNode::setSkewY(float degrees) {
  skewY_ = degrees;
  markTransformDirty();
}

void VxNode::setIgnoreAnchorPointForPosition(bool ignore) {
  if (ignore == ignoreAnchorPointForPosition_) return;
  ignoreAnchorPointForPosition_ = ignore;
  markTransformDirty();
}

void VxNode::setAnchorPoint(const CGPoint& point) {
  // An unchanged anchor leaves the cached transforms valid, so nothing is marked.
  if (point == anchorPoint_) return;
  anchorPoint_ = point;
  anchorPointInPoints_ = CGPoint{contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y};
  markTransformDirty();
}

void VxNode::setContentSize(const CGSize& size) {
  if (size == contentSize_) return;
  contentSize_ = size;
  // The anchor in points depends on both the size and the anchor fraction, so both setters
  // recompute it. A size of 200 x 100 with anchor (0.5, 0.5) gives (100, 50).
  anchorPointInPoints_ = CGPoint{contentSize_.width * anchorPoint_.x, contentSize_.height * anchorPoint_.y};
  markTransformDirty();
}

CGAffineTransform VxNode::nodeToParentTransform() {
  if (isTransformDirty_) {
    transform_ = computeNodeToParentTransform();
    isTransformDirty_ = false;
  }
  return transform_;
}

// Caches sine and cosine for both rotation angles. The angles are negated, so 90 degrees becomes
// about -1.5708 radians, with a cosine near 0 and a sine near -1. Without rotation the exact
// values 1 and 0 are stored and the trigonometric calls are saved.
void VxNode::updateRotationTrig() {
  rotationCosX_ = rotationCosY_ = 1;
  rotationSinX_ = rotationSinY_ = 0;
  if (rotationX_ != 0 || rotationY_ != 0) {
    const float radiansX = -rotationX_ * kDegreesToRadians;
    const float radiansY = -rotationY_ * kDegreesToRadians;
    rotationCosX_ = std::cos(radiansX);
    rotationSinX_ = std::sin(radiansX);
    rotationCosY_ = std::cos(radiansY);
    rotationSinY_ = std::sin(radiansY);
  }
  // Records which angles the cached sines and cosines belong to.
  trigRotationX_ = rotationX_;
  trigRotationY_ = rotationY_;
}

// Puts the skew in front of `t`, so a point is skewed before `t` moves it. With skewX at 45
// degrees the tangent is 1, and (0, 10) becomes (10, 10) before `t`. The shift by minus the anchor
// comes before both, which keeps the anchor fixed under the skew.
CGAffineTransform VxNode::skewed(const CGAffineTransform& t) const {
  const CGAffineTransform skew = platform::affineMake(1, std::tan(skewY_ * kDegreesToRadians),
                                                      std::tan(skewX_ * kDegreesToRadians), 1, 0, 0);
  const CGAffineTransform result = platform::affineConcat(skew, t);
  const float ax = anchorPointInPoints_.x;
  const float ay = anchorPointInPoints_.y;
  return ax != 0 || ay != 0 ? platform::affineTranslate(result, -ax, -ay) : result;
}

CGAffineTransform VxNode::parentToNodeTransform() {
  // The inverse has its own flag because nodeToParentTransform clears only the other one; sharing
  // a flag would leave a stale inverse after the forward transform was read.
  if (isInverseDirty_) {
    // A transform without inverse (a scale of 0) is answered unchanged by the
    // platform; the conversions then use it as it is.
    inverse_ = platform::affineInvert(nodeToParentTransform());
    isInverseDirty_ = false;
  }
  return inverse_;
}

CGAffineTransform VxNode::nodeToWorldTransform() {
  CGAffineTransform t = nodeToParentTransform();
  // Goes from the node outwards, as concatenation applies the left transform first. For an
  // unrotated, unscaled node whose origin lands at (10, 0) in a parent placed at (100, 50), the
  // origin ends at (110, 50).
  for (VxNode* p = parent_; p; p = p->parent_) t = platform::affineConcat(t, p->nodeToParentTransform());
  return t;
}

// Computed anew on each call, including the walk up the parents; a caller converting many points
// can keep the result while nothing moves.
CGAffineTransform VxNode::worldToNodeTransform() { return platform::affineInvert(nodeToWorldTransform()); }

CGPoint VxNode::convertToNodeSpace(const CGPoint& worldPoint) {
  return platform::affineApply(worldPoint, worldToNodeTransform());
}

CGPoint VxNode::convertToWorldSpace(const CGPoint& nodePoint) {
  return platform::affineApply(nodePoint, nodeToWorldTransform());
}

CGPoint VxNode::convertToNodeSpaceAR(const CGPoint& worldPoint) {
  const CGPoint p = convertToNodeSpace(worldPoint);
  // Turns corner-based coordinates into anchor-based ones: with the anchor at (50, 25), the point
  // (60, 30) becomes (10, 5).
  return CGPoint{p.x - anchorPointInPoints_.x, p.y - anchorPointInPoints_.y};
}

CGPoint VxNode::convertToWorldSpaceAR(const CGPoint& nodePoint) {
  return convertToWorldSpace(
      CGPoint{nodePoint.x + anchorPointInPoints_.x, nodePoint.y + anchorPointInPoints_.y});
}

CGPoint VxNode::convertToWindowSpace(const CGPoint& nodePoint) {
  const CGPoint world = convertToWorldSpace(nodePoint);
  auto director = VxDirector::sharedDirector();
  return director ? director->convertToUI(world) : CGPointZero;
}

CGPoint VxNode::convertTouchToNodeSpace(const VxTouch* touch) {
  return touch ? convertToNodeSpace(touch->locationInGL()) : CGPointZero;
}

CGPoint VxNode::convertTouchToNodeSpaceAR(const VxTouch* touch) {
  return touch ? convertToNodeSpaceAR(touch->locationInGL()) : CGPointZero;
}

// The result is in the parent's coordinates, and covers this node's content size only, not its
// children.
CGRect VxNode::boundingBox() {
  const CGRect rect{CGPointZero, contentSize_};
  return platform::affineApply(rect, nodeToParentTransform());
}

void VxNode::transform() {
  kmMat4 matrix;
  vxAffineToMatrix4(nodeToParentTransform(), matrix.mat);
  // Element 14 is the z translation of a column-major matrix, which the 2D affine transform cannot
  // supply.
  matrix.mat[14] = vertexZ_;
  vxMatrixMultiply(&matrix);

  // With an active grid the grid applies the camera itself.
  if (camera_ && !(grid_ && grid_->active())) {
    const float ax = anchorPointInPoints_.x;
    const float ay = anchorPointInPoints_.y;
    if (ax != 0 || ay != 0) {
      // Moves the origin to the anchor for the camera and back afterwards, so the camera works
      // about the anchor instead of the lower-left corner.
      vxMatrixTranslate(ax, ay, 0);
      camera_->locate();
      vxMatrixTranslate(-ax, -ay, 0);
    } else {
      camera_->locate();
    }
  }
}

// Recurses to the root before multiplying, so the matrices are applied from the outermost parent
// inwards. The node's own transform is left to the caller.
void VxNode::transformAncestors() {
  if (!parent_) return;
  parent_->transformAncestors();
  parent_->transform();
}
