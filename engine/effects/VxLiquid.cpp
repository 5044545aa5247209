/*
 * Sways the mesh's inner vertices in x and y by sines added to their rest positions.
 */
#include "engine/effects/VxLiquid.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"

void VxLiquid::update(float t) {
  const float phase = t * kVxGridPi * static_cast<float>(waves_) * 2.0f;
  // The border points stay where they are.
  for (unsigned i = 1; i < columns(); ++i) {
    for (unsigned j = 1; j < rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F v = originalVertex(pos);
      const float x = v.x;
      const float y = v.y;
      // The phase shifts with the coordinate, so points 100 apart are one radian apart and the
      // sway travels as a wave.
      v.x = x + std::sin(phase + x * 0.01f) * amplitude_ * amplitudeRate_;
      v.y = y + std::sin(phase + y * 0.01f) * amplitude_ * amplitudeRate_;
      setVertex(pos, v);
    }
  }
}
