#pragma once
// Flips the target node's visibility; its reverse is a copy.

#include "engine/actions/VxActionInstant.h"

class VxToggleVisibility : public VxActionInstant {
 public:
  static Ref<VxToggleVisibility> action();

  Ref<VxAction> copy() const override;
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;
};
