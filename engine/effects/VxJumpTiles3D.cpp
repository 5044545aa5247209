/*
 * Bobs the tiles in z along a sine over the action's time, each tile moving as a flat piece. Every
 * update starts from the rest tiles, so offsets do not add up between frames.
 */
#include "engine/effects/VxJumpTiles3D.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"

Ref<VxJumpTiles3D> VxJumpTiles3D::actionWithJumps(unsigned jumps, float amplitude, CGSize gridSize,
                                                  float duration) {
  return actionWithDuration(duration, gridSize, jumps, amplitude);
}

bool VxJumpTiles3D::initWithJumps(unsigned jumps, float amplitude, CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, jumps, amplitude);
}

void VxJumpTiles3D::update(float t) {
  const float jumps = static_cast<float>(waves_);
  // With 2 jumps at t = 0.125 the angle is π/2, so sinz is +amplitude and sinz2, half a turn on,
  // is -amplitude (both times the rate).
  const float sinz = std::sin(t * kVxGridPi * jumps * 2.0f) * amplitude_ * amplitudeRate_;
  const float sinz2 = std::sin(kVxGridPi * (t * jumps * 2.0f + 1.0f)) * amplitude_ * amplitudeRate_;
  for (unsigned i = 0; i < columns(); ++i) {
    for (unsigned j = 0; j < rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxQuad3 coords = originalTile(pos);
      // Neighbouring tiles jump in opposite phase.
      const float dz = (i + j) % 2 == 0 ? sinz : sinz2;
      coords.bl.z += dz;
      coords.br.z += dz;
      coords.tl.z += dz;
      coords.tr.z += dz;
      setTile(pos, coords);
    }
  }
}
