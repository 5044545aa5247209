#pragma once
// Moves one audio property of a target from a start value to an end value
// along an interpolator's curve. The caller calls modify(t) with t rising
// from 0 to 1; the modifier keeps no clock. The base class sets nothing;
// subclasses say which property of which kind of target they move and how
// they stop it.

#include <typeinfo>

#include "engine/sound/VaFloatInterpolator.h"
#include "platform/foundation/Object.h"

class VaPropertyModifier : public platform::Object {
 public:
  VaPropertyModifier() = default;

  // Retains the target and makes the interpolator.
  virtual bool init(platform::Object* theTarget, int type, float startVal, float endVal);

  // Below 1: the curve's value; from 1 on: the end value, then the target is
  // stopped when stopTargetWhenComplete is set.
  void modify(float t);

  float startValue() const { return startValue_; }
  void setStartValue(float startValue);
  float endValue() const { return endValue_; }
  void setEndValue(float endValue);
  int interpolationType() const;
  void setInterpolationType(int type);
  bool stopTargetWhenComplete() const { return stopTargetWhenComplete_; }
  void setStopTargetWhenComplete(bool stop) { stopTargetWhenComplete_ = stop; }

 protected:
  // The target as a T, null when it is none.
  template <class T>
  T* targetAs() const {
    return dynamic_cast<T*>(target_.get());
  }

  virtual void _setTargetProperty(float value);
  virtual float _getTargetProperty();
  virtual void _stopTarget();
  // The kind of target the modifier is meant for (nothing checks it).
  virtual const std::type_info& _allowableType() const;

 private:
  Ref<VaFloatInterpolator> interpolator_;
  float startValue_ = 0.0f;
  float endValue_ = 0.0f;
  Ref<platform::Object> target_;
  bool stopTargetWhenComplete_ = false;
};
