/*
 * Swaps the bottom and top edges of a one-cell mesh while pushing them to opposite depths.
 * Initialisation, including the refusal of other grid sizes, is inherited from VxFlipX3D; only the
 * factory, the copy and the motion differ.
 */
#include "engine/effects/VxFlipY3D.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"

Ref<VxFlipY3D> VxFlipY3D::actionWithDuration(float duration) {
  auto action = make<VxFlipY3D>();
  return action->initWithDuration(duration) ? action : nullptr;
}

Ref<VxAction> VxFlipY3D::copy() const {
  auto action = make<VxFlipY3D>();
  return action->initWithSize(gridSize_, duration_) ? action : nullptr;
}

void VxFlipY3D::update(float t) {
  const float mz = std::sin(t * kVxGridPi);
  const float my = std::cos(t * kVxGridPi / 2.0f);

  const float y0 = originalVertex(CGPoint{1, 1}).y;
  const float y1 = originalVertex(CGPoint{0, 0}).y;
  float h = 0;
  float Y = y0;
  // A mirrored grid has its top edge at the bottom.
  if (!(y0 > y1)) {
    h = 1;
    Y = y1;
  }
  const float k = 1 - h;
  // With Y = 320 and t = 0.5, dy is about 93.7 and dz is 80: row h rises to y = 93.7 and comes
  // forward, row k sinks to 226.3 and goes back.
  const float dy = Y - Y * my;
  const float dz = std::fabs(std::floor(Y * mz / 4.0f));

  const auto raise = [&](CGPoint pos) {
    _vxVertex3F v = originalVertex(pos);
    v.y = dy;
    v.z += dz;
    setVertex(pos, v);
  };
  const auto lower = [&](CGPoint pos) {
    _vxVertex3F v = originalVertex(pos);
    v.y -= dy;
    v.z -= dz;
    setVertex(pos, v);
  };
  raise(CGPoint{0, h});
  lower(CGPoint{0, k});
  raise(CGPoint{1, h});
  lower(CGPoint{1, k});
}
