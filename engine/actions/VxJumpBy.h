#pragma once
// Moves the target by an offset in a number of parabolic jumps of a height;
// stacks with other moves as VxMoveBy does.

#include <cstdint>

#include "engine/actions/VxActionInterval.h"
#include "engine/support/vxTypes.h"

class VxJumpBy : public VxActionInterval {
 public:
  static Ref<VxJumpBy> actionWithDuration(float duration, const CGPoint& position, float height,
                                          std::uint32_t jumps);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, const CGPoint& position, float height, std::uint32_t jumps);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;
  // The same class with the negated offset, same height and jumps.
  Ref<VxFiniteTimeAction> reverse() const override;

 protected:
  CGPoint startPosition_{};
  CGPoint delta_{};
  float height_ = 0;
  std::uint32_t jumps_ = 0;
  CGPoint previousPos_{};
};
