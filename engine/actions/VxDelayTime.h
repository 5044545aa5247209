#pragma once
// Waits for its duration and changes nothing.

#include "engine/actions/VxActionInterval.h"

class VxDelayTime : public VxActionInterval {
 public:
  static Ref<VxDelayTime> actionWithDuration(float duration);

  Ref<VxAction> copy() const override;
  void update(float t) override;
  // A new delay of the same duration.
  Ref<VxFiniteTimeAction> reverse() const override;
};
