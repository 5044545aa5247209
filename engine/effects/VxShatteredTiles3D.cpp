#include "engine/effects/VxShatteredTiles3D.h"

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

Ref<VxShatteredTiles3D> VxShatteredTiles3D::actionWithDuration(float duration, CGSize gridSize, int range,
                                                               bool shatterZ) {
  auto action = make<VxShatteredTiles3D>();
  return action->initWithDuration(duration, gridSize, range, shatterZ) ? action : nullptr;
}

Ref<VxShatteredTiles3D> VxShatteredTiles3D::actionWithRange(int range, bool shatterZ, CGSize gridSize,
                                                            float duration) {
  return actionWithDuration(duration, gridSize, range, shatterZ);
}

bool VxShatteredTiles3D::initWithDuration(float duration, CGSize gridSize, int range, bool shatterZ) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  once_ = false;
  randrange_ = range;
  shatterZ_ = shatterZ;
  return true;
}

bool VxShatteredTiles3D::initWithRange(int range, bool shatterZ, CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, range, shatterZ);
}

Ref<VxAction> VxShatteredTiles3D::copy() const {
  return actionWithDuration(duration_, gridSize_, randrange_, shatterZ_);
}

void VxShatteredTiles3D::update(float t) {
  (void)t;
  // The tiles fall once and stay where they fell.
  if (once_) return;
  for (unsigned i = 0; i < columns(); ++i) {
    for (unsigned j = 0; j < rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxQuad3 coords = originalTile(pos);
      shakeTile(coords, randrange_, shatterZ_);
      setTile(pos, coords);
    }
  }
  once_ = true;
}
