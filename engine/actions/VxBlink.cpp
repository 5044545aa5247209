/*
 * Switches a node's visibility according to the progress, hiding it first and showing it later
 * within each slice. The visibility found at start is written back by stop, so the final state
 * comes from there and not from the last update.
 */
#include "engine/actions/VxBlink.h"

#include <cmath>

#include "engine/core/VxNode.h"

Ref<VxBlink> VxBlink::actionWithDuration(float duration, std::uint32_t blinks) {
  auto action = make<VxBlink>();
  return action->initWithDuration(duration, blinks) ? action : nullptr;
}

bool VxBlink::initWithDuration(float duration, std::uint32_t blinks) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  times_ = blinks;
  return true;
}

Ref<VxAction> VxBlink::copy() const { return actionWithDuration(duration(), times_); }

void VxBlink::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  if (auto* node = dynamic_cast<VxNode*>(target)) originalState_ = node->visible();
}

void VxBlink::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  // isDone is already true during the last step, so t = 1 leaves the visibility as it is.
  if (!node || isDone()) return;
  const float slice = 1.0f / static_cast<float>(times_);
  // With 2 blinks a slice is 0.5: t = 0.6 leaves 0.1, hidden, and t = 0.9 leaves 0.4, above 0.25,
  // visible.
  node->setVisible(std::fmod(t, slice) > slice / 2);
}

void VxBlink::stop() {
  if (auto* node = dynamic_cast<VxNode*>(target_)) node->setVisible(originalState_);
  VxActionInterval::stop();
}

Ref<VxFiniteTimeAction> VxBlink::reverse() const { return actionWithDuration(duration(), times_); }
