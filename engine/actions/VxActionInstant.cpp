/*
 * Base for actions that take no time: a single step reports progress 1 whatever the dt, and isDone
 * is true from the beginning, even before a step has run.
 */
#include "engine/actions/VxActionInstant.h"

Ref<VxActionInstant> VxActionInstant::action() {
  auto action = make<VxActionInstant>();
  return action->init() ? action : nullptr;
}

bool VxActionInstant::init() {
  if (!VxFiniteTimeAction::init()) return false;
  duration_ = 0.0f;
  return true;
}

Ref<VxAction> VxActionInstant::copy() const { return action(); }

void VxActionInstant::step(float) { update(1.0f); }

void VxActionInstant::update(float) {}

bool VxActionInstant::isDone() const { return true; }

Ref<VxFiniteTimeAction> VxActionInstant::reverse() const {
  return platform::cast<VxFiniteTimeAction>(copy());
}
