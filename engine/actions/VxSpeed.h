#pragma once
// Runs an interval action faster or slower: its steps reach the inner action
// multiplied by the speed factor.

#include "engine/actions/VxActionInterval.h"

class VxSpeed : public VxAction {
 public:
  VxSpeed() = default;

  // Null when the inner action is null.
  static Ref<VxSpeed> actionWithAction(const Ref<VxActionInterval>& action, float speed);
  virtual bool initWithAction(const Ref<VxActionInterval>& action, float speed);

  // Same class around a copy of the inner action, same speed; the tag is not copied.
  Ref<VxAction> copy() const override;
  // Starts itself, then the inner action on the same target.
  void startWithTarget(platform::Object* target) override;
  // Stops the inner action, then itself.
  void stop() override;
  // Steps the inner action with dt × speed.
  void step(float dt) override;
  // The inner action's answer (true without one).
  bool isDone() const override;
  // A speed action around the inner action's reverse, same speed; null when
  // the inner action has none.
  Ref<VxSpeed> reverse() const;

  float speed() const { return speed_; }
  // Takes effect at the next step.
  void setSpeed(float speed) { speed_ = speed; }
  VxActionInterval* innerAction() const { return innerAction_.get(); }
  void setInnerAction(const Ref<VxActionInterval>& action) { innerAction_ = action; }

 protected:
  Ref<VxActionInterval> innerAction_;
  float speed_ = 1.0f;
};
