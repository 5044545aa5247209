#pragma once
// Runs a finite action on a fixed object of its own instead of the target it
// is started on (which it still records as its target).

#include "engine/actions/VxActionInterval.h"

class VxTargetedAction : public VxActionInterval {
 public:
  static Ref<VxTargetedAction> actionWithTarget(platform::Object* target, const Ref<VxFiniteTimeAction>& action);
  // Duration = the action's; both are held. Refused (false) for a null action.
  virtual bool initWithTarget(platform::Object* target, const Ref<VxFiniteTimeAction>& action);

  // The same forced target (not copied) around a copy of the action.
  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void stop() override;
  void update(float t) override;

  platform::Object* forcedTarget() const { return forcedTarget_.get(); }
  void setForcedTarget(platform::Object* target) { forcedTarget_ = target; }

 protected:
  Ref<platform::Object> forcedTarget_;
  Ref<VxFiniteTimeAction> action_;
};
