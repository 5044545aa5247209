#pragma once
// Moves the target along a cubic bezier path whose points are relative to the
// start; stacks with other moves as VxMoveBy does.

#include "engine/actions/VxActionInterval.h"
#include "engine/support/vxTypes.h"

class VxBezierBy : public VxActionInterval {
 public:
  static Ref<VxBezierBy> actionWithDuration(float duration, const _vxBezierConfig& config);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, const _vxBezierConfig& config);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;
  // The same class along the path backwards: end' = -end, c1' = c2 - end, c2' = c1 - end.
  Ref<VxFiniteTimeAction> reverse() const override;

 protected:
  _vxBezierConfig config_{};
  CGPoint startPosition_{};
  CGPoint previousPosition_{};
};
