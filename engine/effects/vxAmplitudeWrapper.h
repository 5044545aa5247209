#pragma once
// The shared body of the amplitude wrappers (VxAccelAmplitude,
// VxDeccelAmplitude, VxAccelDeccelAmplitude). Each holds an inner wave-like
// effect and, on every update, sets its amplitude rate to
// Self::amplitudeRateAt(t, rate) before updating it with t. Wrapping an
// action without an amplitude rate throws VxException at the first update.

#include "engine/actions/VxActionInterval.h"

template <class Self>
class VxAmplitudeWrapper : public VxActionInterval {
 public:
  static Ref<Self> actionWithAction(const Ref<VxActionInterval>& action, float duration) {
    auto made = make<Self>();
    return made->initWithAction(action, duration) ? made : nullptr;
  }
  // Rate 1; the inner action is held. False without an inner action.
  virtual bool initWithAction(const Ref<VxActionInterval>& action, float duration) {
    if (!action) return false;
    if (!VxActionInterval::initWithDuration(duration)) return false;
    rate_ = 1.0f;
    other_ = action;
    return true;
  }

  // Same class, duration and rate around a copy of the inner action.
  Ref<VxAction> copy() const override {
    auto inner = platform::cast<VxActionInterval>(other_->copy());
    auto made = actionWithAction(inner, duration_);
    if (made) made->setRate(rate_);
    return made;
  }
  // Starts itself, then the inner action on the same target.
  void startWithTarget(platform::Object* target) override {
    VxActionInterval::startWithTarget(target);
    other_->startWithTarget(target);
  }
  // Sets the inner action's amplitude rate, then updates it with t.
  void update(float t) override {
    other_->setAmplitudeRate(Self::amplitudeRateAt(t, rate_));
    other_->update(t);
  }
  // The same wrapper around the inner action's reverse, with this duration;
  // null when the inner action has none.
  Ref<VxFiniteTimeAction> reverse() const override {
    auto inner = platform::cast<VxActionInterval>(other_->reverse());
    return actionWithAction(inner, duration_);
  }

  float rate() const { return rate_; }
  void setRate(float rate) { rate_ = rate; }

 private:
  float rate_ = 1.0f;
  Ref<VxActionInterval> other_;
};
