/*
 * Gives each tile fresh random corner offsets at every update, measured from its rest shape, so
 * tiles never wander off.
 */
#include "engine/effects/VxShakyTiles3D.h"

#include "engine/effects/vxGridEffectMath.h"

void VxShakyTiles3D::update(float t) {
  (void)t;
  for (unsigned i = 0; i < columns(); ++i) {
    for (unsigned j = 0; j < rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxQuad3 coords = originalTile(pos);
      vxShakeTile(coords, randrange_, shakeZ_);
      setTile(pos, coords);
    }
  }
}
