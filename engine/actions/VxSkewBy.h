#pragma once
// Skews the target by amounts (degrees) from its wrapped current skew.

#include "engine/actions/VxSkewTo.h"

class VxSkewBy : public VxSkewTo {
 public:
  static Ref<VxSkewBy> actionWithDuration(float duration, float skewX, float skewY);
  using VxSkewTo::initWithDuration;
  bool initWithDuration(float duration, float skewX, float skewY) override;

  // Made from the amounts, also after a start.
  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};
