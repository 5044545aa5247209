#pragma once
// Jumping tiles: neighbouring tiles move up and down in z in opposite phase.

#include "engine/effects/VxTiledGrid3DAction.h"
#include "engine/effects/vxWaveEffect.h"

class VxJumpTiles3D : public VxWaveEffect<VxJumpTiles3D, VxTiledGrid3DAction> {
 public:
  // Older argument order of actionWithDuration.
  static Ref<VxJumpTiles3D> actionWithJumps(unsigned jumps, float amplitude, CGSize gridSize, float duration);
  virtual bool initWithJumps(unsigned jumps, float amplitude, CGSize gridSize, float duration);

  void update(float t) override;
};
