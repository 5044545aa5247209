/*
 * Turns a progress value into a property value and passes it to virtual hooks, through which a
 * subclass reaches the target. The start and end values are held both here and in the
 * interpolator, so their setters write both copies.
 */
#include "engine/sound/VaPropertyModifier.h"

bool VaPropertyModifier::init(platform::Object* theTarget, int type, float startVal, float endVal) {
  target_ = Ref<platform::Object>(theTarget);
  startValue_ = startVal;
  endValue_ = endVal;
  interpolator_ = make<VaFloatInterpolator>();
  interpolator_->init(type, startVal, endVal);
  stopTargetWhenComplete_ = false;
  return true;
}

void VaPropertyModifier::modify(float t) {
  // A t that is not a number fails this test and ends the move like t = 1. Repeated calls from 1
  // on set the end value and stop the target each time.
  if (t < 1.0f) {
    _setTargetProperty(interpolator_ ? interpolator_->interpolate(t) : startValue_);
    return;
  }
  _setTargetProperty(endValue_);
  if (stopTargetWhenComplete_) _stopTarget();
}

void VaPropertyModifier::setStartValue(float startValue) {
  startValue_ = startValue;
  if (interpolator_) interpolator_->setStart(startValue);
}

void VaPropertyModifier::setEndValue(float endValue) {
  endValue_ = endValue;
  if (interpolator_) interpolator_->setEnd(endValue);
}

int VaPropertyModifier::interpolationType() const {
  return interpolator_ ? interpolator_->interpolationType() : 0;
}

void VaPropertyModifier::setInterpolationType(int type) {
  if (interpolator_) interpolator_->setInterpolationType(type);
}

void VaPropertyModifier::_setTargetProperty(float) {}
float VaPropertyModifier::_getTargetProperty() { return 0.0f; }
void VaPropertyModifier::_stopTarget() {}
const std::type_info& VaPropertyModifier::_allowableType() const { return typeid(platform::Object); }
