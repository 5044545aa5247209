#pragma once
// An action that runs for a duration: its steps count the elapsed time and
// turn it into a progress t from 0 to 1 handed to update. The dt of the first
// step is discarded, so the first step applies progress 0.

#include "engine/actions/VxFiniteTimeAction.h"

class VxActionInterval : public VxFiniteTimeAction {
 public:
  VxActionInterval() = default;

  // A new interval action of `duration` seconds.
  static Ref<VxActionInterval> actionWithDuration(float duration);
  // Plain init fails: interval actions are made with initWithDuration.
  bool init() override;
  // Stores the duration (0 becomes the float epsilon, 2^-23) and starts over.
  virtual bool initWithDuration(float duration);

  // Same class, same duration; the tag is not copied.
  Ref<VxAction> copy() const override;
  // The base behaviour, then the elapsed time restarts from the first tick.
  void startWithTarget(platform::Object* target) override;
  // Advances the elapsed time (not in the first step) and sends update with
  // elapsed / duration, clamped to [0, 1] (not-a-number gives 0).
  void step(float dt) override;
  // elapsed >= duration.
  bool isDone() const override;
  // Null: an interval action has no opposite of its own.
  Ref<VxFiniteTimeAction> reverse() const override;

  // Seconds counted since the first step.
  float elapsed() const { return elapsed_; }

  // The amplitude rate driven by the amplitude wrappers of the grid actions;
  // effects with an amplitude override both. Here both throw VxException.
  virtual void setAmplitudeRate(float rate);
  virtual float getAmplitudeRate() const;

 protected:
  float elapsed_ = 0.0f;
  bool firstTick_ = true;
};
