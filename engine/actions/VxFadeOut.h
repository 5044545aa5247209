#pragma once
// Fades the target out: opacity from 255 down to 0, whatever it was before.

#include "engine/actions/VxActionInterval.h"

class VxFadeOut : public VxActionInterval {
 public:
  static Ref<VxFadeOut> actionWithDuration(float duration);

  Ref<VxAction> copy() const override;
  void update(float t) override;
  // A fade-in of the same duration.
  Ref<VxFiniteTimeAction> reverse() const override;
};
