#pragma once
// Moves the target along a cubic bezier path given in absolute points; the
// relative path is taken from the target's position at each start.

#include "engine/actions/VxBezierBy.h"

class VxBezierTo : public VxBezierBy {
 public:
  static Ref<VxBezierTo> actionWithDuration(float duration, const _vxBezierConfig& config);
  using VxBezierBy::initWithDuration;
  bool initWithDuration(float duration, const _vxBezierConfig& config) override;

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;

 private:
  _vxBezierConfig toConfig_{};
};
