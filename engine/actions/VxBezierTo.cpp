/*
 * Keeps the absolute points in toConfig_ and rewrites the inherited config_ at each start as
 * offsets from the node's position; the inherited update then does the moving.
 */
#include "engine/actions/VxBezierTo.h"

#include "engine/core/VxNode.h"

Ref<VxBezierTo> VxBezierTo::actionWithDuration(float duration, const _vxBezierConfig& config) {
  auto action = make<VxBezierTo>();
  return action->initWithDuration(duration, config) ? action : nullptr;
}

bool VxBezierTo::initWithDuration(float duration, const _vxBezierConfig& config) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  toConfig_ = config;
  return true;
}

Ref<VxAction> VxBezierTo::copy() const { return actionWithDuration(duration(), toConfig_); }

void VxBezierTo::startWithTarget(platform::Object* target) {
  // Must come first, as it records the startPosition_ that the offsets are measured from. Starting
  // at (100, 50), an end of (300, 50) becomes (200, 0).
  VxBezierBy::startWithTarget(target);
  if (!dynamic_cast<VxNode*>(target)) return;
  auto relative = [this](const CGPoint& p) {
    return CGPoint{p.x - startPosition_.x, p.y - startPosition_.y};
  };
  config_.endPosition = relative(toConfig_.endPosition);
  config_.controlPoint_1 = relative(toConfig_.controlPoint_1);
  config_.controlPoint_2 = relative(toConfig_.controlPoint_2);
}
