#include "engine/effects/VxDeccelAmplitude.h"

#include <cmath>

Ref<VxDeccelAmplitude> VxDeccelAmplitude::actionWithAction(const Ref<VxActionInterval>& action,
                                                           float duration) {
  auto made = make<VxDeccelAmplitude>();
  return made->initWithAction(action, duration) ? made : nullptr;
}

bool VxDeccelAmplitude::initWithAction(const Ref<VxActionInterval>& action, float duration) {
  if (!action) return false;
  if (!VxActionInterval::initWithDuration(duration)) return false;
  rate_ = 1.0f;
  other_ = action;
  return true;
}

Ref<VxAction> VxDeccelAmplitude::copy() const {
  auto inner = platform::cast<VxActionInterval>(other_->copy());
  auto made = actionWithAction(inner, duration_);
  if (made) made->setRate(rate_);
  return made;
}

void VxDeccelAmplitude::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  other_->startWithTarget(target);
}

void VxDeccelAmplitude::update(float t) {
  other_->setAmplitudeRate(std::pow(1.0f - t, rate_));
  other_->update(t);
}

Ref<VxFiniteTimeAction> VxDeccelAmplitude::reverse() const {
  auto inner = platform::cast<VxActionInterval>(other_->reverse());
  return actionWithAction(inner, duration_);
}
