#pragma once
// Moves the eye of a node's camera over a sphere around the camera's centre:
// radius, zenith angle (from +z) and azimuth angle (from +x in the x-y plane),
// each from a start value by a delta over the action.

#include "engine/actions/VxActionCamera.h"

class VxOrbitCamera : public VxActionCamera {
 public:
  // Angles in degrees; radii in units of VxCamera::getZEye.
  static Ref<VxOrbitCamera> actionWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                                               float deltaAngleZ, float angleX, float deltaAngleX);
  using VxActionCamera::initWithDuration;
  virtual bool initWithDuration(float duration, float radius, float deltaRadius, float angleZ,
                                float deltaAngleZ, float angleX, float deltaAngleX);

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;
  // The target camera's eye around its centre: radius (in getZEye units), zenith and azimuth (radians).
  // Writes nothing without a node target.
  void sphericalRadius(float* radius, float* zenith, float* azimuth) const;

 private:
  float radius_ = 0, deltaRadius_ = 0;
  float angleZ_ = 0, deltaAngleZ_ = 0;
  float angleX_ = 0, deltaAngleX_ = 0;
  float radZ_ = 0, radDeltaZ_ = 0;
  float radX_ = 0, radDeltaX_ = 0;
};
