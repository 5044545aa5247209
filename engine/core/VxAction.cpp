/*
 * Gives the action family its neutral base: it records the target and tag, and stepping or
 * updating changes nothing.
 */
#include "engine/core/VxAction.h"

#include <fmt/format.h>

Ref<VxAction> VxAction::action() {
  auto action = make<VxAction>();
  return action->init() ? action : nullptr;
}

bool VxAction::init() {
  originalTarget_ = nullptr;
  target_ = nullptr;
  tag_ = kVxActionNoTag;
  return true;
}

std::string VxAction::description() const {
  return fmt::format("<{} = {} | Tag = {}>", className(), static_cast<const void*>(this), tag_);
}

// The targets are not carried over, so the copy has to be started itself.
Ref<VxAction> VxAction::copy() const {
  auto copy = make<VxAction>();
  copy->init();
  copy->setTag(tag_);
  return copy;
}

void VxAction::startWithTarget(platform::Object* target) {
  originalTarget_ = target;
  target_ = target;
}

void VxAction::stop() { target_ = nullptr; }

void VxAction::step(float) {}

void VxAction::update(float) {}

// Because of this the action manager stops and removes a plain action after its first step.
bool VxAction::isDone() const { return true; }
