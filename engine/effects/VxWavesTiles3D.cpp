/*
 * Bobs whole tiles in z, working from the rest tiles on each update.
 */
#include "engine/effects/VxWavesTiles3D.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"

void VxWavesTiles3D::update(float t) {
  const float phase = t * kVxGridPi * static_cast<float>(waves_) * 2.0f;
  for (unsigned i = 0; i < columns(); ++i) {
    for (unsigned j = 0; j < rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxQuad3 coords = originalTile(pos);
      // One height, taken from the bottom-left corner, serves all four corners and keeps the tile
      // flat. It replaces the rest z instead of adding to it.
      const float z = std::sin(phase + (coords.bl.x + coords.bl.y) * 0.01f) * amplitude_ * amplitudeRate_;
      coords.bl.z = z;
      coords.br.z = z;
      coords.tl.z = z;
      coords.tr.z = z;
      setTile(pos, coords);
    }
  }
}
