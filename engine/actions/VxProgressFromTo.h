#pragma once
// Drives a progress timer's percentage from one given value to another.

#include "engine/actions/VxActionInterval.h"

class VxProgressFromTo : public VxActionInterval {
 public:
  VxProgressFromTo() = default;

  // Percentages 0 to 100.
  static Ref<VxProgressFromTo> actionWithDuration(float duration, float from, float to);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, float from, float to);

  // Same class, duration and percentages.
  Ref<VxAction> copy() const override;
  // The timer's percentage becomes from + (to - from) x t; a target that is
  // not a progress timer is left alone.
  void update(float t) override;
  // Same class and duration with the two percentages swapped.
  Ref<VxFiniteTimeAction> reverse() const override;

  float from() const { return from_; }
  float to() const { return to_; }

 private:
  float to_ = 0.0f;
  float from_ = 0.0f;
};
