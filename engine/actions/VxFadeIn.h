#pragma once
// Fades the target in: opacity from 0 up to 255, whatever it was before.

#include "engine/actions/VxActionInterval.h"

class VxFadeIn : public VxActionInterval {
 public:
  static Ref<VxFadeIn> actionWithDuration(float duration);

  Ref<VxAction> copy() const override;
  void update(float t) override;
  // A fade-out of the same duration.
  Ref<VxFiniteTimeAction> reverse() const override;
};
