#pragma once
// Waves across the tiles: each tile rises and falls in z as a whole.

#include "engine/effects/VxTiledGrid3DAction.h"
#include "engine/effects/vxWaveEffect.h"

class VxWavesTiles3D : public VxWavesEffect<VxWavesTiles3D, VxTiledGrid3DAction> {
 public:
  void update(float t) override;
};
