#pragma once
// Repeats an interval action until it is removed: the time that overshoots
// the end of one cycle carries into the next.

#include "engine/actions/VxActionInterval.h"

class VxRepeatForever : public VxAction {
 public:
  VxRepeatForever() = default;

  // Null when the inner action is null.
  static Ref<VxRepeatForever> actionWithAction(const Ref<VxActionInterval>& action);
  virtual bool initWithAction(const Ref<VxActionInterval>& action);

  // Same class around a copy of the inner action; the tag is not copied.
  Ref<VxAction> copy() const override;
  // The base behaviour, then the inner action starts on the same target.
  void startWithTarget(platform::Object* target) override;
  // Steps the inner action; when it is done, restarts it (at most once per
  // step) and carries the overshoot into the new cycle.
  void step(float dt) override;
  // False: only removal ends this action.
  bool isDone() const override;
  // A repeat-forever around the inner action's reverse; null when the inner
  // action has none.
  Ref<VxRepeatForever> reverse() const;

  VxActionInterval* innerAction() const { return innerAction_.get(); }
  void setInnerAction(const Ref<VxActionInterval>& action) { innerAction_ = action; }

 protected:
  Ref<VxActionInterval> innerAction_;
};
