#pragma once
// Waves across the tiles: each tile rises and falls in z as a whole.

#include "engine/effects/VxTiledGrid3DAction.h"
#include "engine/effects/vxWaveEffect.h"

class VxWavesTiles3D : public VxWaveEffect<VxWavesTiles3D, VxTiledGrid3DAction> {
 public:
  // Older argument order of actionWithDuration.
  static Ref<VxWavesTiles3D> actionWithWaves(unsigned waves, float amplitude, CGSize gridSize,
                                             float duration);
  virtual bool initWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration);

  void update(float t) override;
};
