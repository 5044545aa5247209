#include "engine/effects/VxShakyTiles3D.h"

#include "engine/effects/vxGridEffectMath.h"

namespace {

// Random offsets for the corners of `coords`: x of the four corners in corner
// order, then y, then z when asked.
void shakeTile(_vxQuad3& coords, int range, bool withZ) {
  _vxVertex3F* corners[4] = {&coords.bl, &coords.br, &coords.tl, &coords.tr};
  for (_vxVertex3F* corner : corners) corner->x += vxGridRandomOffset(range);
  for (_vxVertex3F* corner : corners) corner->y += vxGridRandomOffset(range);
  if (withZ) {
    for (_vxVertex3F* corner : corners) corner->z += vxGridRandomOffset(range);
  }
}

}  // namespace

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
      shakeTile(coords, randrange_, shakeZ_);
      setTile(pos, coords);
    }
  }
}
