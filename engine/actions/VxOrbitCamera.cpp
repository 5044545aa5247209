/*
 * Swings a camera's eye around a centre by interpolating a radius and two angles, then converting
 * them to x, y and z. Init keeps the angles in degrees, which copy passes on, and stores the
 * deltas in radians as well. The start converts the start angles, so update works in radians only.
 * sphericalRadius goes the other way and reads the current eye back into a radius and two angles.
 */
#include "engine/actions/VxOrbitCamera.h"

#include <cfloat>
#include <cmath>
#include <numbers>

#include "engine/core/VxCamera.h"
#include "engine/core/VxNode.h"

namespace {
constexpr float kDegreesToRadians = 0.017453292f;
}  // namespace

Ref<VxOrbitCamera> VxOrbitCamera::actionWithDuration(float duration, float radius, float deltaRadius,
                                                     float angleZ, float deltaAngleZ, float angleX,
                                                     float deltaAngleX) {
  auto action = make<VxOrbitCamera>();
  return action->initWithDuration(duration, radius, deltaRadius, angleZ, deltaAngleZ, angleX, deltaAngleX)
             ? action
             : nullptr;
}

bool VxOrbitCamera::initWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                                     float deltaAngleZ, float angleX, float deltaAngleX) {
  if (!VxActionCamera::initWithDuration(duration)) return false;
  radius_ = radius;
  deltaRadius_ = deltaRadius;
  angleZ_ = angleZ;
  deltaAngleZ_ = deltaAngleZ;
  angleX_ = angleX;
  deltaAngleX_ = deltaAngleX;
  radDeltaZ_ = deltaAngleZ * kDegreesToRadians;
  radDeltaX_ = deltaAngleX * kDegreesToRadians;
  return true;
}

Ref<VxAction> VxOrbitCamera::copy() const {
  return actionWithDuration(duration(), radius_, deltaRadius_, angleZ_, deltaAngleZ_, angleX_, deltaAngleX_);
}

void VxOrbitCamera::startWithTarget(platform::Object* target) {
  VxActionCamera::startWithTarget(target);
  radZ_ = angleZ_ * kDegreesToRadians;
  radX_ = angleX_ * kDegreesToRadians;
}

void VxOrbitCamera::update(float t) {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  // Radii are multiples of the default eye distance: a radius of 1 with a delta of 1 gives 1.5 eye
  // distances at t = 0.5.
  const float r = (radius_ + deltaRadius_ * t) * VxCamera::getZEye();
  const float za = radZ_ + radDeltaZ_ * t;
  const float xa = radX_ + radDeltaX_ * t;
  // Spherical to Cartesian coordinates. A zenith of 0 puts the eye straight out on +z, whatever
  // the azimuth; a zenith of 90 degrees with azimuth 0 puts it on +x.
  const float i = sinf(za) * cosf(xa) * r + centerXOrig_;
  const float j = sinf(za) * sinf(xa) * r + centerYOrig_;
  const float k = cosf(za) * r + centerZOrig_;
  node->camera()->setEyeX(i, j, k);
}

void VxOrbitCamera::sphericalRadius(float* radius, float* zenith, float* azimuth) const {
  auto* node = dynamic_cast<VxNode*>(target_);
  if (!node) return;
  float ex = 0, ey = 0, ez = 0, cx = 0, cy = 0, cz = 0;
  VxCamera* camera = node->camera();
  camera->eyeX(ex, ey, ez);
  camera->centerX(cx, cy, cz);
  const float x = ex - cx, y = ey - cy, z = ez - cz;
  float r = sqrtf(x * x + y * y + z * z);
  float s = sqrtf(x * x + y * y);
  // An eye straight above or below the centre on the z axis has no length in the x-y plane. The
  // small value avoids 0 / 0 and makes the azimuth 0.
  if (s == 0.0f) s = FLT_EPSILON;
  // With the eye on the centre itself, this keeps z / r at 0, so the zenith comes out as half of
  // pi instead of NaN.
  if (r == 0.0f) r = FLT_EPSILON;
  if (zenith) *zenith = acosf(z / r);
  // asinf covers only the half with x >= 0, so the other half is mirrored: the offset (-1, 0)
  // gives pi and (-1, -1) gives 5/4 pi. Results therefore run from -pi/2 to 3/2 pi, not from 0 to
  // 2 pi.
  if (azimuth) *azimuth = x < 0 ? std::numbers::pi_v<float> - asinf(y / s) : asinf(y / s);
  if (radius) *radius = r / VxCamera::getZEye();
}
