#include "engine/effects/VxWaves3D.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"

Ref<VxWaves3D> VxWaves3D::actionWithDuration(float duration, CGSize gridSize, unsigned waves,
                                             float amplitude) {
  auto action = make<VxWaves3D>();
  return action->initWithDuration(duration, gridSize, waves, amplitude) ? action : nullptr;
}

Ref<VxWaves3D> VxWaves3D::actionWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize, waves, amplitude);
}

bool VxWaves3D::initWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  waves_ = waves;
  amplitude_ = amplitude;
  amplitudeRate_ = 1.0f;
  return true;
}

bool VxWaves3D::initWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, waves, amplitude);
}

Ref<VxAction> VxWaves3D::copy() const { return actionWithDuration(duration_, gridSize_, waves_, amplitude_); }

void VxWaves3D::update(float t) {
  const float phase = t * kVxGridPi * static_cast<float>(waves_) * 2.0f;
  for (unsigned i = 0; i <= columns(); ++i) {
    for (unsigned j = 0; j <= rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F v = originalVertex(pos);
      v.z += std::sin(phase + (v.x + v.y) * 0.01f) * amplitude_ * amplitudeRate_;
      setVertex(pos, v);
    }
  }
}
