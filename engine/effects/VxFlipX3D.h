#pragma once
// Turns the picture over about its vertical centre line, on a 1 x 1 grid.

#include "engine/effects/VxGrid3DAction.h"

class VxFlipX3D : public VxGrid3DAction {
 public:
  static Ref<VxFlipX3D> actionWithDuration(float duration);

  // A 1 x 1 grid.
  bool initWithDuration(float duration) override;
  // Throws VxException("FlipX3D: Grid size must be (1,1)") for any size but
  // 1 x 1.
  bool initWithSize(CGSize gridSize, float duration) override;

  // Same class and duration.
  Ref<VxAction> copy() const override;
  void update(float t) override;
};
