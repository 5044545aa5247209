#pragma once
// Rotates the target to a destination angle (degrees) the shorter way round;
// the x and y rotations are driven separately.

#include "engine/actions/VxActionInterval.h"

class VxRotateTo : public VxActionInterval {
 public:
  static Ref<VxRotateTo> actionWithDuration(float duration, float angle);
  static Ref<VxRotateTo> actionWithDuration(float duration, float angleX, float angleY);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, float angle);
  virtual bool initWithDuration(float duration, float angleX, float angleY);

  Ref<VxAction> copy() const override;
  // Start = the current rotation wrapped at 360; the difference is corrected
  // once towards the shorter way.
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;

 private:
  float dstAngleX_ = 0, startAngleX_ = 0, diffAngleX_ = 0;
  float dstAngleY_ = 0, startAngleY_ = 0, diffAngleY_ = 0;
};
