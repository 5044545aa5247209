/*
 * Redirects an action to an object held here, while the base records the target it was started on.
 * Progress passes through unchanged, as the duration is taken from the wrapped action.
 */
#include "engine/actions/VxTargetedAction.h"

Ref<VxTargetedAction> VxTargetedAction::actionWithTarget(platform::Object* target,
                                                         const Ref<VxFiniteTimeAction>& action) {
  auto targeted = make<VxTargetedAction>();
  return targeted->initWithTarget(target, action) ? targeted : nullptr;
}

bool VxTargetedAction::initWithTarget(platform::Object* target, const Ref<VxFiniteTimeAction>& action) {
  if (!action || !VxActionInterval::initWithDuration(action->duration())) return false;
  forcedTarget_ = target;
  action_ = action;
  return true;
}

Ref<VxAction> VxTargetedAction::copy() const {
  return action_ ? actionWithTarget(forcedTarget_.get(), cast<VxFiniteTimeAction>(action_->copy())) : nullptr;
}

void VxTargetedAction::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  // The forced target is handed over only here, so one set during a run reaches the action at its
  // next start.
  if (action_) action_->startWithTarget(forcedTarget_.get());
}

void VxTargetedAction::stop() {
  if (action_) action_->stop();
  VxActionInterval::stop();
}

void VxTargetedAction::update(float t) {
  if (action_) action_->update(t);
}
