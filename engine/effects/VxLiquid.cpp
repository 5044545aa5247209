#include "engine/effects/VxLiquid.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"

Ref<VxLiquid> VxLiquid::actionWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude) {
  auto action = make<VxLiquid>();
  return action->initWithDuration(duration, gridSize, waves, amplitude) ? action : nullptr;
}

Ref<VxLiquid> VxLiquid::actionWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize, waves, amplitude);
}

bool VxLiquid::initWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  waves_ = waves;
  amplitude_ = amplitude;
  amplitudeRate_ = 1.0f;
  return true;
}

bool VxLiquid::initWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize, waves, amplitude);
}

Ref<VxAction> VxLiquid::copy() const { return actionWithDuration(duration_, gridSize_, waves_, amplitude_); }

void VxLiquid::update(float t) {
  const float phase = t * kVxGridPi * static_cast<float>(waves_) * 2.0f;
  // The border points stay where they are.
  for (unsigned i = 1; i < columns(); ++i) {
    for (unsigned j = 1; j < rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F v = originalVertex(pos);
      const float x = v.x;
      const float y = v.y;
      v.x = x + std::sin(phase + x * 0.01f) * amplitude_ * amplitudeRate_;
      v.y = y + std::sin(phase + y * 0.01f) * amplitude_ * amplitudeRate_;
      setVertex(pos, v);
    }
  }
}
