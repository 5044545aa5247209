#pragma once
// Waves running diagonally across the mesh: every point rises and falls in z.

#include "engine/effects/VxGrid3DAction.h"
#include "engine/effects/vxWaveEffect.h"

class VxWaves3D : public VxWavesEffect<VxWaves3D, VxGrid3DAction> {
 public:
  // z = rest z + sin(t·π·waves·2 + (x + y)·0.01) · amplitude · amplitudeRate.
  void update(float t) override;
};
