/*
 * Wraps an interval action and scales the time it is stepped with; it keeps no clock of its own,
 * so the inner action decides when it is done.
 */
#include "engine/actions/VxSpeed.h"

Ref<VxSpeed> VxSpeed::actionWithAction(const Ref<VxActionInterval>& action, float speed) {
  auto result = make<VxSpeed>();
  return result->initWithAction(action, speed) ? result : nullptr;
}

bool VxSpeed::initWithAction(const Ref<VxActionInterval>& action, float speed) {
  if (!action || !VxAction::init()) return false;
  innerAction_ = action;
  speed_ = speed;
  return true;
}

Ref<VxAction> VxSpeed::copy() const {
  // The factory refuses a null action, so an empty wrapper is made directly.
  if (!innerAction_) return make<VxSpeed>();
  return actionWithAction(platform::cast<VxActionInterval>(innerAction_->copy()), speed_);
}

void VxSpeed::startWithTarget(platform::Object* target) {
  VxAction::startWithTarget(target);
  if (innerAction_) innerAction_->startWithTarget(target);
}

void VxSpeed::stop() {
  if (innerAction_) innerAction_->stop();
  VxAction::stop();
}

void VxSpeed::step(float dt) {
  // With speed 2, a step of 0.1 advances the inner action by 0.2.
  if (innerAction_) innerAction_->step(dt * speed_);
}

bool VxSpeed::isDone() const { return !innerAction_ || innerAction_->isDone(); }

Ref<VxSpeed> VxSpeed::reverse() const {
  if (!innerAction_) return nullptr;
  return actionWithAction(platform::cast<VxActionInterval>(innerAction_->reverse()), speed_);
}
