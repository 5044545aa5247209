/*
 * Moves a node along a cubic curve that begins at the origin, working out x and y separately and
 * adding them to a start position. Each update first compares the node's position with the one it
 * wrote last and shifts the start by the difference, so movement from other actions is added
 * instead of overwritten. Targets that are not nodes are left alone.
 */
#include "engine/actions/VxBezierBy.h"

#include "engine/core/VxNode.h"

namespace {
// The four weights sum to 1, giving a at t = 0 and d at t = 1. Points 0, 0, 10, 10 at t = 0.5 give
// 0.375 x 10 + 0.125 x 10 = 5.
float bezierAt(float a, float b, float c, float d, float t) {
  const float u = 1 - t;
  return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
}  // namespace

Ref<VxBezierBy> VxBezierBy::actionWithDuration(float duration, const _vxBezierConfig& config) {
  auto action = make<VxBezierBy>();
  return action->initWithDuration(duration, config) ? action : nullptr;
}

bool VxBezierBy::initWithDuration(float duration, const _vxBezierConfig& config) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  config_ = config;
  return true;
}

Ref<VxAction> VxBezierBy::copy() const { return actionWithDuration(duration(), config_); }

void VxBezierBy::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (auto* node = dynamic_cast<VxNode*>(target)) {
    startPosition_ = node->position();
    previousPosition_ = startPosition_;
  }
}

void VxBezierBy::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  const float x = bezierAt(0, config_.controlPoint_1.x, config_.controlPoint_2.x, config_.endPosition.x, t);
  const float y = bezierAt(0, config_.controlPoint_1.y, config_.controlPoint_2.y, config_.endPosition.y, t);
  const CGPoint current = node->position();
  // If the last write was x = 10 and the node is now at 13, the start shifts by 3 and the path
  // goes on from there.
  startPosition_.x += current.x - previousPosition_.x;
  startPosition_.y += current.y - previousPosition_.y;
  const CGPoint next{startPosition_.x + x, startPosition_.y + y};
  node->setPosition(next);
  previousPosition_ = next;
}

Ref<VxFiniteTimeAction> VxBezierBy::reverse() const {
  const CGPoint& end = config_.endPosition;
  _vxBezierConfig r;
  // The points are measured from the old end, where the way back begins: end (10, 0), controls (2,
  // 5) and (8, 5) become end (-10, 0), controls (-2, 5) and (-8, 5).
  r.endPosition = CGPoint{-end.x, -end.y};
  r.controlPoint_1 = CGPoint{config_.controlPoint_2.x - end.x, config_.controlPoint_2.y - end.y};
  r.controlPoint_2 = CGPoint{config_.controlPoint_1.x - end.x, config_.controlPoint_1.y - end.y};
  // Built through the receiver's class: a bezier-to reverses into a bezier-to.
  auto action = cast<VxBezierBy>(copy());
  if (!action) return nullptr;
  // This second init replaces the copied path; being virtual, it stores the points where the
  // receiver's class keeps them.
  action->initWithDuration(duration(), r);
  return action;
}
