/*
 * Loops an interval action by stepping it directly and starting it again on the same target
 * whenever it reports done. The inner action keeps the time, so this class holds no clock of its
 * own. Without an inner action a step does nothing.
 */
#include "engine/actions/VxRepeatForever.h"

Ref<VxRepeatForever> VxRepeatForever::actionWithAction(const Ref<VxActionInterval>& action) {
  auto repeat = make<VxRepeatForever>();
  return repeat->initWithAction(action) ? repeat : nullptr;
}

bool VxRepeatForever::initWithAction(const Ref<VxActionInterval>& action) {
  if (!action || !VxAction::init()) return false;
  innerAction_ = action;
  return true;
}

Ref<VxAction> VxRepeatForever::copy() const {
  // An empty repeat copies to another empty one; actionWithAction would refuse the null and return
  // null.
  if (!innerAction_) return make<VxRepeatForever>();
  return actionWithAction(platform::cast<VxActionInterval>(innerAction_->copy()));
}

void VxRepeatForever::startWithTarget(platform::Object* target) {
  VxAction::startWithTarget(target);
  if (innerAction_) innerAction_->startWithTarget(target);
}

void VxRepeatForever::step(float dt) {
  if (!innerAction_) return;
  innerAction_->step(dt);
  if (innerAction_->isDone()) {
    // Read before the restart, which clears the elapsed time.
    const float diff = innerAction_->elapsed() - innerAction_->duration();
    innerAction_->startWithTarget(target_);
    // The first step applies progress 0; the second carries the overshoot.
    innerAction_->step(0.0f);
    // With a duration of 1 and an elapsed time of 1.25, the new cycle begins 0.25 in, so the loop
    // does not drift behind real time.
    innerAction_->step(diff);
  }
}

bool VxRepeatForever::isDone() const { return false; }

Ref<VxRepeatForever> VxRepeatForever::reverse() const {
  if (!innerAction_) return nullptr;
  return actionWithAction(platform::cast<VxActionInterval>(innerAction_->reverse()));
}
