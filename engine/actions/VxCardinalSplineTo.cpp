#include "engine/actions/VxCardinalSplineTo.h"

#include <cstdint>

#include "engine/core/VxNode.h"

namespace {

// The point at lt (0..1) of the cardinal spline segment from p1 to p2, with
// p0 and p3 its neighbours.
CGPoint cardinalSplineAt(CGPoint p0, CGPoint p1, CGPoint p2, CGPoint p3, float tension, float lt) {
  const float t2 = lt * lt;
  const float t3 = t2 * lt;
  const float s = (1 - tension) / 2;
  const float b1 = s * (-t3 + 2 * t2 - lt);
  const float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
  const float b3 = s * (t3 - 2 * t2 + lt) + (-2 * t3 + 3 * t2);
  const float b4 = s * (t3 - t2);
  return CGPoint{p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4,
                 p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4};
}

}  // namespace

Ref<VxCardinalSplineTo> VxCardinalSplineTo::actionWithDuration(float duration,
                                                               const Ref<VxPointArray>& points,
                                                               float tension) {
  auto action = make<VxCardinalSplineTo>();
  return action->initWithDuration(duration, points, tension) ? action : nullptr;
}

bool VxCardinalSplineTo::initWithDuration(float duration, const Ref<VxPointArray>& points, float tension) {
  // One point makes no segment, and the segment share 1 / (count - 1) would
  // be infinite.
  if (!points || points->count() < 2) return false;
  if (!VxActionInterval::initWithDuration(duration)) return false;
  points_ = points;
  tension_ = tension;
  return true;
}

Ref<VxCardinalSplineTo> VxCardinalSplineTo::makeOfSameClass() const { return make<VxCardinalSplineTo>(); }

Ref<VxAction> VxCardinalSplineTo::copy() const {
  auto action = makeOfSameClass();
  return action->initWithDuration(duration(), points_, tension_) ? action : nullptr;
}

void VxCardinalSplineTo::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  const std::uint32_t count = points_ ? points_->count() : 0;
  deltaT_ = count >= 2 ? 1.0f / static_cast<float>(count - 1) : 0.0f;
  if (auto* node = dynamic_cast<VxNode*>(target)) previousPosition_ = node->position();
  accumulatedDiff_ = CGPointZero;
}

void VxCardinalSplineTo::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node || !points_ || points_->count() < 2 || !(deltaT_ > 0)) return;

  const std::uint32_t last = points_->count() - 1;
  std::uint32_t p = 0;
  float lt = 1;
  if (t == 1) {
    p = last;
  } else {
    // Progress below 0 (from ease actions) extrapolates the first segment;
    // past the last segment every point read is clamped to the last one. The
    // segment number is held within 32 bits, so no conversion overflows.
    const float segment = t / deltaT_;
    if (segment >= 4294967295.0f) {
      p = UINT32_MAX;
    } else if (segment > 0) {
      p = static_cast<std::uint32_t>(segment);
    }
    lt = (t - deltaT_ * static_cast<float>(p)) / deltaT_;
  }

  const auto i = static_cast<std::int64_t>(p);
  CGPoint point = cardinalSplineAt(points_->getControlPointAtIndex(i - 1), points_->getControlPointAtIndex(i),
                                   points_->getControlPointAtIndex(i + 1),
                                   points_->getControlPointAtIndex(i + 2), tension_, lt);

  // Another mover's displacement of the target since the last update is kept
  // for the rest of the path.
  const CGPoint current = node->position();
  accumulatedDiff_.x += current.x - previousPosition_.x;
  accumulatedDiff_.y += current.y - previousPosition_.y;
  point.x += accumulatedDiff_.x;
  point.y += accumulatedDiff_.y;
  updatePosition(point);
}

void VxCardinalSplineTo::updatePosition(CGPoint position) {
  if (auto* node = dynamic_cast<VxNode*>(target_)) node->setPosition(position);
  previousPosition_ = position;
}

Ref<VxFiniteTimeAction> VxCardinalSplineTo::reverse() const {
  if (!points_) return nullptr;
  auto action = makeOfSameClass();
  return action->initWithDuration(duration(), points_->reverse(), tension_) ? action : nullptr;
}
