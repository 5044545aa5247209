#pragma once
// A liquid wobble: the inner points sway in x and y; the border stays put.

#include "engine/effects/VxGrid3DAction.h"
#include "engine/effects/vxWaveEffect.h"

class VxLiquid : public VxWaveEffect<VxLiquid, VxGrid3DAction> {
 public:
  // Older argument order of actionWithDuration.
  static Ref<VxLiquid> actionWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration);
  virtual bool initWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration);

  void update(float t) override;
};
