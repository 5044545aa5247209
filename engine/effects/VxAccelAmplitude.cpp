#include "engine/effects/VxAccelAmplitude.h"

#include <cmath>

Ref<VxAccelAmplitude> VxAccelAmplitude::actionWithAction(const Ref<VxActionInterval>& action,
                                                         float duration) {
  auto made = make<VxAccelAmplitude>();
  return made->initWithAction(action, duration) ? made : nullptr;
}

bool VxAccelAmplitude::initWithAction(const Ref<VxActionInterval>& action, float duration) {
  if (!action) return false;
  if (!VxActionInterval::initWithDuration(duration)) return false;
  rate_ = 1.0f;
  other_ = action;
  return true;
}

Ref<VxAction> VxAccelAmplitude::copy() const {
  auto inner = platform::cast<VxActionInterval>(other_->copy());
  auto made = actionWithAction(inner, duration_);
  if (made) made->setRate(rate_);
  return made;
}

void VxAccelAmplitude::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);
  other_->startWithTarget(target);
}

void VxAccelAmplitude::update(float t) {
  other_->setAmplitudeRate(std::pow(t, rate_));
  other_->update(t);
}

Ref<VxFiniteTimeAction> VxAccelAmplitude::reverse() const {
  auto inner = platform::cast<VxActionInterval>(other_->reverse());
  return actionWithAction(inner, duration_);
}
