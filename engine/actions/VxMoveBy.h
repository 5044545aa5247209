#pragma once
// Moves the target by an offset over the duration. Moves stack: whatever moved
// the target since the last update (another action, game code) shifts this
// action's path by the same amount.

#include "engine/actions/VxActionInterval.h"
#include "engine/support/vxTypes.h"

class VxMoveBy : public VxActionInterval {
 public:
  static Ref<VxMoveBy> actionWithDuration(float duration, const CGPoint& position);
  using VxActionInterval::initWithDuration;
  // Stores the offset (VxMoveTo: the destination).
  virtual bool initWithDuration(float duration, const CGPoint& position);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;
  // The same class with the negated offset.
  Ref<VxFiniteTimeAction> reverse() const override;

 protected:
  CGPoint positionDelta_{};
  CGPoint startPos_{};
  CGPoint previousPos_{};
};
