/*
 * Displaces the tile corners at random in the first update() and leaves the mesh alone in later
 * ones. The flag once_ carries that state: initWithDuration() clears it and update() sets it, so
 * an action shatters once per initialisation.
 */
#include "engine/effects/VxShatteredTiles3D.h"

#include "engine/effects/vxGridEffectMath.h"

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
  // The copy goes through initWithDuration(), so it draws its own random offsets and does not
  // repeat this action's pattern.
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
      // Corners are moved per tile, so the shared edges of neighbours can come apart.
      vxShakeTile(coords, randrange_, shatterZ_);
      setTile(pos, coords);
    }
  }
  // Set after the loop, once the whole grid has been written.
  once_ = true;
}
