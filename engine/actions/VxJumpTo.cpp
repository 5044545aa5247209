/*
 * Reuses the jump-by motion and only changes where the offset comes from. Init stores the
 * destination, and each start turns it into an offset that the inherited update then follows.
 */
#include "engine/actions/VxJumpTo.h"

#include "engine/core/VxNode.h"

Ref<VxJumpTo> VxJumpTo::actionWithDuration(float duration, const CGPoint& position, float height,
                                           std::uint32_t jumps) {
  auto action = make<VxJumpTo>();
  return action->initWithDuration(duration, position, height, jumps) ? action : nullptr;
}

bool VxJumpTo::initWithDuration(float duration, const CGPoint& position, float height, std::uint32_t jumps) {
  if (!VxJumpBy::initWithDuration(duration, position, height, jumps)) return false;
  endPosition_ = position;
  return true;
}

Ref<VxAction> VxJumpTo::copy() const { return actionWithDuration(duration(), endPosition_, height_, jumps_); }

void VxJumpTo::startWithTarget(platform::Object* target) {
  VxJumpBy::startWithTarget(target);
  if (dynamic_cast<VxNode*>(target)) {
    // Needs startPosition_, which the base start has just recorded. A node at (10, 0) with
    // destination (100, 50) gets the offset (90, 50). It replaces the raw destination that init
    // left in delta_.
    delta_ = CGPoint{endPosition_.x - startPosition_.x, endPosition_.y - startPosition_.y};
  }
}

Ref<VxFiniteTimeAction> VxJumpTo::reverse() const {
  return actionWithDuration(duration(), CGPoint{-delta_.x, -delta_.y}, height_, jumps_);
}
