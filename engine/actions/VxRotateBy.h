#pragma once
// Rotates the target by an amount (degrees) from its current rotation; x and
// y separately.

#include "engine/actions/VxActionInterval.h"

class VxRotateBy : public VxActionInterval {
 public:
  static Ref<VxRotateBy> actionWithDuration(float duration, float angle);
  static Ref<VxRotateBy> actionWithDuration(float duration, float angleX, float angleY);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, float angle);
  virtual bool initWithDuration(float duration, float angleX, float angleY);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;
  // The negated amounts.
  Ref<VxFiniteTimeAction> reverse() const override;

 private:
  float angleX_ = 0, startAngleX_ = 0;
  float angleY_ = 0, startAngleY_ = 0;
};
