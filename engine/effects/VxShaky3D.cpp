/*
 * Draws new random offsets for the mesh vertices at each update and adds them to the rest
 * positions, so the shaking does not drift.
 */
#include "engine/effects/VxShaky3D.h"

#include "engine/effects/vxGridEffectMath.h"

void VxShaky3D::update(float t) {
  (void)t;
  for (unsigned i = 0; i <= columns(); ++i) {
    for (unsigned j = 0; j <= rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F v = originalVertex(pos);
      v.x += vxGridRandomOffset(randrange_);
      v.y += vxGridRandomOffset(randrange_);
      if (shakeZ_) v.z += vxGridRandomOffset(randrange_);
      setVertex(pos, v);
    }
  }
}
