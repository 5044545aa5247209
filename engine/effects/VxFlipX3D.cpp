/*
 * Swaps the left and right edges of a one-cell mesh while pushing them to opposite depths, which
 * looks like a half turn. Each update starts from the rest points and writes the current ones, so
 * a frame depends on t and the rest shape, not on the frame before.
 */
#include "engine/effects/VxFlipX3D.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"
#include "engine/support/VxException.h"

Ref<VxFlipX3D> VxFlipX3D::actionWithDuration(float duration) {
  auto action = make<VxFlipX3D>();
  return action->initWithDuration(duration) ? action : nullptr;
}

bool VxFlipX3D::initWithDuration(float duration) { return initWithSize(CGSize{1, 1}, duration); }

bool VxFlipX3D::initWithSize(CGSize gridSize, float duration) {
  if (gridSize.width != 1 || gridSize.height != 1) throw VxException("FlipX3D: Grid size must be (1,1)");
  // The call is qualified because the one-argument initWithDuration declared in this class hides
  // the base overload.
  return VxGridAction::initWithDuration(duration, gridSize);
}

Ref<VxAction> VxFlipX3D::copy() const {
  auto action = make<VxFlipX3D>();
  return action->initWithSize(gridSize_, duration_) ? action : nullptr;
}

void VxFlipX3D::update(float t) {
  const float mz = std::sin(t * kVxGridPi);
  const float mx = std::cos(t * kVxGridPi / 2.0f);

  const float x0 = originalVertex(CGPoint{1, 1}).x;
  const float x1 = originalVertex(CGPoint{0, 0}).x;
  float h = 0;
  float X = x0;
  // A mirrored grid has its right edge on the left.
  if (!(x0 > x1)) {
    h = 1;
    X = x1;
  }
  const float k = 1 - h;
  // With X = 480 and t = 0.5, dx is about 140.6 and dz is 120: column h moves to x = 140.6 and
  // comes forward, column k moves to 339.4 and goes back. At t = 1 dx is about 480, so the columns
  // have changed places.
  const float dx = X - X * mx;
  const float dz = std::fabs(std::floor(X * mz / 4.0f));

  for (const CGPoint pos : {CGPoint{h, 0}, CGPoint{h, 1}}) {
    _vxVertex3F v = originalVertex(pos);
    v.x = dx;
    v.z += dz;
    setVertex(pos, v);
  }
  for (const CGPoint pos : {CGPoint{k, 0}, CGPoint{k, 1}}) {
    _vxVertex3F v = originalVertex(pos);
    v.x -= dx;
    v.z -= dz;
    setVertex(pos, v);
  }
}
