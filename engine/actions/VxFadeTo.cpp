/*
 * Blends opacity linearly between a value read at the start and a stored goal; targets without the
 * RGBA protocol are left alone.
 */
#include "engine/actions/VxFadeTo.h"

#include "engine/core/VxRGBAProtocol.h"

Ref<VxFadeTo> VxFadeTo::actionWithDuration(float duration, GLubyte opacity) {
  auto action = make<VxFadeTo>();
  return action->initWithDuration(duration, opacity) ? action : nullptr;
}

bool VxFadeTo::initWithDuration(float duration, GLubyte opacity) {
  if (!VxActionInterval::initWithDuration(duration)) return false;
  toOpacity_ = opacity;
  return true;
}

Ref<VxAction> VxFadeTo::copy() const { return actionWithDuration(duration(), toOpacity_); }

void VxFadeTo::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  // Read at start, not at creation, so earlier actions' changes count.
  if (auto* rgba = dynamic_cast<VxRGBAProtocol*>(target)) fromOpacity_ = rgba->opacity();
}

void VxFadeTo::update(float t) {
  auto* rgba = dynamic_cast<VxRGBAProtocol*>(target_);
  if (!rgba) return;
  const float from = fromOpacity_;
  // From 200 to 100 at t = 0.25 this gives 200 - 25 = 175.
  rgba->setOpacity(static_cast<GLubyte>(from + (static_cast<float>(toOpacity_) - from) * t));
}
