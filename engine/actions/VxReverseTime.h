#pragma once
// Plays another finite action backwards: progress t is handed on as 1 - t.

#include "engine/actions/VxActionInterval.h"

class VxReverseTime : public VxActionInterval {
 public:
  static Ref<VxReverseTime> actionWithAction(const Ref<VxFiniteTimeAction>& action);
  // Duration = the action's; refused (false) for a null action.
  virtual bool initWithAction(const Ref<VxFiniteTimeAction>& action);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void stop() override;
  void update(float t) override;
  // A copy of the wrapped action.
  Ref<VxFiniteTimeAction> reverse() const override;

 protected:
  Ref<VxFiniteTimeAction> other_;
};
