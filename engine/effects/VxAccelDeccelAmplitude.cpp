#include "engine/effects/VxAccelDeccelAmplitude.h"

#include <cmath>

Ref<VxAccelDeccelAmplitude> VxAccelDeccelAmplitude::actionWithAction(const Ref<VxActionInterval>& action,
                                                                     float duration) {
  auto made = make<VxAccelDeccelAmplitude>();
  return made->initWithAction(action, duration) ? made : nullptr;
}

bool VxAccelDeccelAmplitude::initWithAction(const Ref<VxActionInterval>& action, float duration) {
  if (!action) return false;
  if (!VxActionInterval::initWithDuration(duration)) return false;
  rate_ = 1.0f;
  other_ = action;
  return true;
}

Ref<VxAction> VxAccelDeccelAmplitude::copy() const {
  auto inner = platform::cast<VxActionInterval>(other_->copy());
  auto made = actionWithAction(inner, duration_);
  if (made) made->setRate(rate_);
  return made;
}

void VxAccelDeccelAmplitude::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  other_->startWithTarget(target);
}

void VxAccelDeccelAmplitude::update(float t) {
  float f = t * 2;
  if (f > 1) f = 1.0f - (f - 1.0f);
  other_->setAmplitudeRate(std::pow(f, rate_));
  other_->update(t);
}

Ref<VxFiniteTimeAction> VxAccelDeccelAmplitude::reverse() const {
  auto inner = platform::cast<VxActionInterval>(other_->reverse());
  return actionWithAction(inner, duration_);
}
