/*
 * Interpolates a timer's percentage towards a stored goal. The starting value is read from the
 * timer at each start, so a copy needs only the duration and the goal.
 */
#include "engine/actions/VxProgressTo.h"

#include "engine/nodes/VxProgressTimer.h"

Ref<VxProgressTo> VxProgressTo::actionWithDuration(float duration, float percent) {
  auto action = make<VxProgressTo>();
  return action->initWithDuration(duration, percent) ? action : nullptr;
}

bool VxProgressTo::initWithDuration(float duration, float percent) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  to_ = percent;
  return true;
}

Ref<VxAction> VxProgressTo::copy() const { return actionWithDuration(duration(), to_); }

void VxProgressTo::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  auto* timer = dynamic_cast<VxProgressTimer*>(target);
  from_ = timer ? timer->percentage() : 0.0f;
  // A full timer starts again from empty.
  if (from_ == 100.0f) from_ = 0.0f;
}

void VxProgressTo::update(float t) {
  // A timer at 40 with goal 80 shows 60 at t = 0.5. A full timer with goal 50 climbs from 0 and
  // shows 25 there.
  if (auto* timer = dynamic_cast<VxProgressTimer*>(target_)) timer->setPercentage(from_ + (to_ - from_) * t);
}
