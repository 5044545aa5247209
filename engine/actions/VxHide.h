#pragma once
// Hides the target node; reversed, it shows it.

#include "engine/actions/VxActionInstant.h"

class VxHide : public VxActionInstant {
 public:
  static Ref<VxHide> action();

  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};
