#include "engine/effects/VxShaky3D.h"

#include "engine/effects/vxGridEffectMath.h"

Ref<VxShaky3D> VxShaky3D::actionWithDuration(float duration, CGSize gridSize, int range, bool shakeZ) {
  auto action = make<VxShaky3D>();
  return action->initWithDuration(duration, gridSize, range, shakeZ) ? action : nullptr;
}

Ref<VxShaky3D> VxShaky3D::actionWithRange(int range, bool shakeZ, CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize, range, shakeZ);
}

bool VxShaky3D::initWithDuration(float duration, CGSize gridSize, int range, bool shakeZ) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  randrange_ = range;
  shakeZ_ = shakeZ;
  return true;
}

bool VxShaky3D::initWithRange(int range, bool shakeZ, CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, range, shakeZ);
}

Ref<VxAction> VxShaky3D::copy() const {
  return actionWithDuration(duration_, gridSize_, randrange_, shakeZ_);
}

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
