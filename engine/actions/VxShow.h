#pragma once
// Makes the target node visible; reversed, it hides it.

#include "engine/actions/VxActionInstant.h"

class VxShow : public VxActionInstant {
 public:
  static Ref<VxShow> action();

  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};
