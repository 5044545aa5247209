#pragma once
// A cardinal spline through control points relative to the target's
// position at the start.

#include "engine/actions/VxCardinalSplineTo.h"

class VxCardinalSplineBy : public VxCardinalSplineTo {
 public:
  static Ref<VxCardinalSplineBy> actionWithDuration(float duration, const Ref<VxPointArray>& points,
                                                    float tension);

  void startWithTarget(platform::Object* target) override;
  // The same path backwards: started where this one ends, it ends where this
  // one started.
  Ref<VxFiniteTimeAction> reverse() const override;
  // Sets the target's position to `position` plus the start position.
  void updatePosition(CGPoint position) override;

 protected:
  Ref<VxCardinalSplineTo> makeOfSameClass() const override;

  CGPoint startPosition_{};
};
