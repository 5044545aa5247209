#pragma once
// Scales the target by factors of its current scale.

#include "engine/actions/VxScaleTo.h"

class VxScaleBy : public VxScaleTo {
 public:
  static Ref<VxScaleBy> actionWithDuration(float duration, float scale);
  static Ref<VxScaleBy> actionWithDuration(float duration, float scaleX, float scaleY);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  // The inverse factors.
  Ref<VxFiniteTimeAction> reverse() const override;
};
