#pragma once
// Moves the target to a destination over the duration; the offset is taken
// from the target's position at each start, and stacks as VxMoveBy does.

#include "engine/actions/VxMoveBy.h"

class VxMoveTo : public VxMoveBy {
 public:
  static Ref<VxMoveTo> actionWithDuration(float duration, const CGPoint& position);
  using VxMoveBy::initWithDuration;
  bool initWithDuration(float duration, const CGPoint& position) override;

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;

 private:
  CGPoint endPosition_{};
};
