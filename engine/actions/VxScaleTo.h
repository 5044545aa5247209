/*
 * Declares the scale interpolation that VxScaleBy also builds on through the protected fields.
 */
#pragma once
// Scales the target to destination factors; x and y separately.

#include "engine/actions/VxActionInterval.h"

class VxScaleTo : public VxActionInterval {
 public:
  static Ref<VxScaleTo> actionWithDuration(float duration, float scale);
  static Ref<VxScaleTo> actionWithDuration(float duration, float scaleX, float scaleY);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, float scale);
  virtual bool initWithDuration(float duration, float scaleX, float scaleY);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;

 protected:
  float startScaleX_ = 0, startScaleY_ = 0;
  // Destination scales here, but factors in VxScaleBy; starting must not change them, because copy
  // reads them.
  float endScaleX_ = 0, endScaleY_ = 0;
  // Distance from start to end, set on each start on a node.
  float deltaX_ = 0, deltaY_ = 0;
};
