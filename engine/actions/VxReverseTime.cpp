/*
 * Plays another action backwards by feeding it the progress from its far end. The wrapped action
 * is started and stopped along with this one, and its duration is taken over at init.
 */
#include "engine/actions/VxReverseTime.h"

Ref<VxReverseTime> VxReverseTime::actionWithAction(const Ref<VxFiniteTimeAction>& action) {
  auto reversed = make<VxReverseTime>();
  return reversed->initWithAction(action) ? reversed : nullptr;
}

bool VxReverseTime::initWithAction(const Ref<VxFiniteTimeAction>& action) {
  if (!action || !VxActionInterval::initWithDuration(action->duration())) return false;
  other_ = action;
  return true;
}

Ref<VxAction> VxReverseTime::copy() const {
  return other_ ? actionWithAction(cast<VxFiniteTimeAction>(other_->copy())) : nullptr;
}

void VxReverseTime::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (other_) other_->startWithTarget(target);
}

void VxReverseTime::stop() {
  if (other_) other_->stop();
  VxActionInterval::stop();
}

void VxReverseTime::update(float t) {
  // At t = 0 the wrapped action gets 1, its end state; at t = 0.25 it gets 0.75, and at t = 1 it
  // is back at 0.
  if (other_) other_->update(1 - t);
}

Ref<VxFiniteTimeAction> VxReverseTime::reverse() const {
  // Reversing a reversal gives forward play, so a plain copy of the wrapped action is enough.
  return other_ ? cast<VxFiniteTimeAction>(other_->copy()) : nullptr;
}
