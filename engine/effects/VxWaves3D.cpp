/*
 * Lifts and lowers mesh points by a sine of x + y, added to their rest z. Points with equal x + y
 * therefore get the same offset.
 */
#include "engine/effects/VxWaves3D.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"

void VxWaves3D::update(float t) {
  const float phase = t * kVxGridPi * static_cast<float>(waves_) * 2.0f;
  for (unsigned i = 0; i <= columns(); ++i) {
    for (unsigned j = 0; j <= rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F v = originalVertex(pos);
      v.z += std::sin(phase + (v.x + v.y) * 0.01f) * amplitude_ * amplitudeRate_;
      setVertex(pos, v);
    }
  }
}
