#include "engine/effects/VxShakyTiles3D.h"

#include "engine/effects/vxGridEffectMath.h"

Ref<VxShakyTiles3D> VxShakyTiles3D::actionWithDuration(float duration, CGSize gridSize, int range,
                                                       bool shakeZ) {
  auto action = make<VxShakyTiles3D>();
  return action->initWithDuration(duration, gridSize, range, shakeZ) ? action : nullptr;
}

Ref<VxShakyTiles3D> VxShakyTiles3D::actionWithRange(int range, bool shakeZ, CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize, range, shakeZ);
}

bool VxShakyTiles3D::initWithDuration(float duration, CGSize gridSize, int range, bool shakeZ) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  randrange_ = range;
  shakeZ_ = shakeZ;
  return true;
}

bool VxShakyTiles3D::initWithRange(int range, bool shakeZ, CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, range, shakeZ);
}

Ref<VxAction> VxShakyTiles3D::copy() const {
  return actionWithDuration(duration_, gridSize_, randrange_, shakeZ_);
}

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
