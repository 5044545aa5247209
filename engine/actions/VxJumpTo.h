#pragma once
// Jumps the target to a destination: the offset is the destination minus the
// target's position at each start.

#include "engine/actions/VxJumpBy.h"

class VxJumpTo : public VxJumpBy {
 public:
  static Ref<VxJumpTo> actionWithDuration(float duration, const CGPoint& position, float height,
                                          std::uint32_t jumps);
  using VxJumpBy::initWithDuration;
  bool initWithDuration(float duration, const CGPoint& position, float height, std::uint32_t jumps) override;

  // Made from the destination, also after a start.
  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  // A jump-to towards the negated offset of the last start (the destination before any start).
  Ref<VxFiniteTimeAction> reverse() const override;

 private:
  // Kept apart from the offset so that a restart or a copy still aims at it.
  CGPoint endPosition_{};
};
