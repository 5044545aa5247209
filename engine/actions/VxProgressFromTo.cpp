/*
 * Interpolates a timer's percentage between two values fixed at init. Nothing is read from the
 * timer, so a restart runs the same range again.
 */
#include "engine/actions/VxProgressFromTo.h"

#include "engine/nodes/VxProgressTimer.h"

Ref<VxProgressFromTo> VxProgressFromTo::actionWithDuration(float duration, float from, float to) {
  auto action = make<VxProgressFromTo>();
  return action->initWithDuration(duration, from, to) ? action : nullptr;
}

bool VxProgressFromTo::initWithDuration(float duration, float from, float to) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  from_ = from;
  to_ = to;
  return true;
}

Ref<VxAction> VxProgressFromTo::copy() const { return actionWithDuration(duration(), from_, to_); }

void VxProgressFromTo::update(float t) {
  // From 20 to 80 at t = 0.25 this sets 20 + 60 * 0.25 = 35. A range that counts down works the
  // same way.
  if (auto* timer = dynamic_cast<VxProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}

Ref<VxFiniteTimeAction> VxProgressFromTo::reverse() const {
  return actionWithDuration(duration(), to_, from_);
}
