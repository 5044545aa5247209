#pragma once
// Drives the amplitude rate of a wave-like effect while running it: the rate
// rises from 0 to 1 (t to the power rate). Wrapping an action without an amplitude rate throws
// VxException at the first update.

#include "engine/actions/VxActionInterval.h"

class VxAccelAmplitude : public VxActionInterval {
 public:
  static Ref<VxAccelAmplitude> actionWithAction(const Ref<VxActionInterval>& action, float duration);
  // Rate 1; the inner action is held. False without an inner action.
  virtual bool initWithAction(const Ref<VxActionInterval>& action, float duration);

  // Same class, duration and rate around a copy of the inner action.
  Ref<VxAction> copy() const override;
  // Starts itself, then the inner action on the same target.
  void startWithTarget(platform::Object* target) override;
  // Sets the inner action's amplitude rate, then updates it with t.
  void update(float t) override;
  // The same wrapper around the inner action's reverse, with this duration;
  // null when the inner action has none.
  Ref<VxFiniteTimeAction> reverse() const override;

  float rate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }

 private:
  float rate_ = 1.0f;
  Ref<VxActionInterval> other_;
};
