#pragma once
// Turns the picture over about its horizontal centre line, on a 1 x 1 grid.

#include "engine/effects/VxFlipX3D.h"

class VxFlipY3D : public VxFlipX3D {
 public:
  static Ref<VxFlipY3D> actionWithDuration(float duration);

  // Same class and duration.
  Ref<VxAction> copy() const override;
  void update(float t) override;
};
