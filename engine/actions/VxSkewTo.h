#pragma once
// Skews the target to destination angles (degrees) the shorter way round. The
// x skew is wrapped at 180 when read, the y skew at 360.

#include "engine/actions/VxActionInterval.h"

class VxSkewTo : public VxActionInterval {
 public:
  static Ref<VxSkewTo> actionWithDuration(float duration, float skewX, float skewY);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, float skewX, float skewY);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;

 protected:
  float skewX_ = 0, skewY_ = 0;  // the amounts of VxSkewBy
  float startSkewX_ = 0, startSkewY_ = 0;
  float endSkewX_ = 0, endSkewY_ = 0;
  float deltaX_ = 0, deltaY_ = 0;
};
