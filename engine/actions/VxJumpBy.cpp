/*
 * Moves a node along a straight offset with a parabolic arc added to y. The start records the
 * node's position, and each update rebuilds the position from that base plus the progress, so
 * rounding does not add up. The base itself shifts by whatever moved the node since the previous
 * update.
 */
#include "engine/actions/VxJumpBy.h"

#include <cmath>

#include "engine/core/VxNode.h"

Ref<VxJumpBy> VxJumpBy::actionWithDuration(float duration, const CGPoint& position, float height,
                                           std::uint32_t jumps) {
  auto action = make<VxJumpBy>();
  return action->initWithDuration(duration, position, height, jumps) ? action : nullptr;
}

bool VxJumpBy::initWithDuration(float duration, const CGPoint& position, float height, std::uint32_t jumps) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  delta_ = position;
  height_ = height;
  jumps_ = jumps;
  return true;
}

Ref<VxAction> VxJumpBy::copy() const { return actionWithDuration(duration(), delta_, height_, jumps_); }

void VxJumpBy::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (auto* node = dynamic_cast<VxNode*>(target)) {
    startPosition_ = node->position();
    previousPos_ = startPosition_;
  }
}

void VxJumpBy::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  // Progress within the current jump. With 2 jumps, t = 0.25 gives 0.5, the top of the first arc,
  // where 4 * 0.5 * 0.5 makes the arc term the full height. At t = 1 the fraction is 0, so the
  // node lands exactly on the offset.
  const float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
  const float x = delta_.x * t;
  const float y = height_ * 4 * frac * (1 - frac) + delta_.y * t;
  const CGPoint current = node->position();
  startPosition_.x += current.x - previousPos_.x;
  startPosition_.y += current.y - previousPos_.y;
  const CGPoint next{startPosition_.x + x, startPosition_.y + y};
  node->setPosition(next);
  previousPos_ = next;
}

Ref<VxFiniteTimeAction> VxJumpBy::reverse() const {
  return actionWithDuration(duration(), CGPoint{-delta_.x, -delta_.y}, height_, jumps_);
}
