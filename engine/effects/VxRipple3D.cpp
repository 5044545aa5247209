/*
 * Lifts and lowers the mesh vertices around a point as rings that run outwards. Each update()
 * works from the rest vertices and the current position, so a call to setPosition() shows at the
 * next update without further marking. Vertices at or beyond the radius are written back at rest.
 */
#include "engine/effects/VxRipple3D.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"
#include "engine/support/vxPointExtension.h"

Ref<VxRipple3D> VxRipple3D::actionWithDuration(float duration, CGSize gridSize, CGPoint position,
                                               float radius, unsigned waves, float amplitude) {
  auto action = make<VxRipple3D>();
  return action->initWithDuration(duration, gridSize, position, radius, waves, amplitude) ? action : nullptr;
}

Ref<VxRipple3D> VxRipple3D::actionWithPosition(CGPoint position, float radius, unsigned waves,
                                               float amplitude, CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize, position, radius, waves, amplitude);
}

bool VxRipple3D::initWithDuration(float duration, CGSize gridSize, CGPoint position, float radius,
                                  unsigned waves, float amplitude) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  setPosition(position);
  radius_ = radius;
  waves_ = waves;
  amplitude_ = amplitude;
  // Reset here, since copy() passes on the amplitude but not the rate.
  amplitudeRate_ = 1.0f;
  return true;
}

bool VxRipple3D::initWithPosition(CGPoint position, float radius, unsigned waves, float amplitude,
                                  CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, position, radius, waves, amplitude);
}

Ref<VxAction> VxRipple3D::copy() const {
  return actionWithDuration(duration_, gridSize_, position_, radius_, waves_, amplitude_);
}

void VxRipple3D::update(float t) {
  const float phase = t * kVxGridPi * static_cast<float>(waves_) * 2.0f;
  for (unsigned i = 0; i <= columns(); ++i) {
    for (unsigned j = 0; j <= rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F v = originalVertex(pos);
      const float r = vxPointLength(CGPoint{position_.x - v.x, position_.y - v.y});
      // Being strict, this also keeps a zero radius from reaching the division below.
      if (r < radius_) {
        const float e = radius_ - r;
        // Squared falloff: 1 at the centre, 0 at the rim; radius 100 and r 50 give 0.25.
        const float rate = std::pow(e / radius_, 2.0f);
        // As e shrinks with distance, a growing phase moves the crests outwards, about 63 points
        // (2π / 0.1) apart.
        v.z += std::sin(phase + e * 0.1f) * amplitude_ * amplitudeRate_ * rate;
      }
      setVertex(pos, v);
    }
  }
}
