#pragma once
// Fades the target from its current opacity to a given one.

#include "engine/actions/VxActionInterval.h"
#include "engine/support/vxTypes.h"

class VxFadeTo : public VxActionInterval {
 public:
  static Ref<VxFadeTo> actionWithDuration(float duration, GLubyte opacity);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, GLubyte opacity);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;

 private:
  GLubyte toOpacity_ = 0;
  GLubyte fromOpacity_ = 0;
};
