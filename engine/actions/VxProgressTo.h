#pragma once
// Drives a progress timer's percentage from its current value to a given one.
// A timer that is full when the action starts runs again from empty.

#include "engine/actions/VxActionInterval.h"

class VxProgressTo : public VxActionInterval {
 public:
  VxProgressTo() = default;

  // `percent`: the percentage to reach, 0 to 100.
  static Ref<VxProgressTo> actionWithDuration(float duration, float percent);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, float percent);

  // Same class, duration and percentage.
  Ref<VxAction> copy() const override;
  // The interval start, then `from` = the timer's percentage, 0 when that is
  // exactly 100. A target that is not a progress timer is left alone.
  void startWithTarget(platform::Object* target) override;
  // The timer's percentage becomes from + (to - from) x t.
  void update(float t) override;

 private:
  float to_ = 0.0f;
  float from_ = 0.0f;
};
