#pragma once
// A liquid wobble: the inner points sway in x and y; the border stays put.

#include "engine/effects/VxGrid3DAction.h"
#include "engine/effects/vxWaveEffect.h"

class VxLiquid : public VxWavesEffect<VxLiquid, VxGrid3DAction> {
 public:
  void update(float t) override;
};
