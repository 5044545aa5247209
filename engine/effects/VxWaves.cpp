/*
 * Shifts mesh points sideways, up and down, or both, by sines of their own coordinates. The two
 * directions are switched independently; with both off, update just writes the rest points back.
 */
#include "engine/effects/VxWaves.h"

#include <cmath>

#include "engine/effects/vxGridEffectMath.h"

Ref<VxWaves> VxWaves::actionWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude,
                                         bool horizontal, bool vertical) {
  auto action = make<VxWaves>();
  return action->initWithDuration(duration, gridSize, waves, amplitude, horizontal, vertical) ? action
                                                                                              : nullptr;
}

Ref<VxWaves> VxWaves::actionWithWaves(unsigned waves, float amplitude, bool horizontal, bool vertical,
                                      CGSize gridSize, float duration) {
  return actionWithDuration(duration, gridSize, waves, amplitude, horizontal, vertical);
}

bool VxWaves::initWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude,
                               bool horizontal, bool vertical) {
  if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
  waves_ = waves;
  amplitude_ = amplitude;
  // The rate scales every shift and is 0 until set, so the waves would be flat without this.
  amplitudeRate_ = 1.0f;
  horizontal_ = horizontal;
  vertical_ = vertical;
  return true;
}

bool VxWaves::initWithWaves(unsigned waves, float amplitude, bool horizontal, bool vertical, CGSize gridSize,
                            float duration) {
  return initWithDuration(duration, gridSize, waves, amplitude, horizontal, vertical);
}

Ref<VxAction> VxWaves::copy() const {
  return actionWithDuration(duration_, gridSize_, waves_, amplitude_, horizontal_, vertical_);
}

void VxWaves::update(float t) {
  // The phase makes one full turn per wave: 2 waves at t = 0.25 give π. At t = 1 it has made whole
  // turns, so the shape matches the one at t = 0. That shape is not the rest mesh, since the
  // coordinate term still bends it.
  const float phase = t * kVxGridPi * static_cast<float>(waves_) * 2.0f;
  for (unsigned i = 0; i <= columns(); ++i) {
    for (unsigned j = 0; j <= rows(); ++j) {
      const CGPoint pos{static_cast<float>(i), static_cast<float>(j)};
      _vxVertex3F v = originalVertex(pos);
      // The factor 0.01 spreads one wave over about 628 units of y. At phase 0 with amplitude 10
      // and rate 1, a point at y = 157 moves by nearly 10. This line must stay before the next
      // one, which reads the new x.
      if (vertical_) v.x = v.x + std::sin(phase + v.y * 0.01f) * amplitude_ * amplitudeRate_;
      // The horizontal waves follow the x just shifted by the vertical ones.
      if (horizontal_) v.y = v.y + std::sin(phase + v.x * 0.01f) * amplitude_ * amplitudeRate_;
      setVertex(pos, v);
    }
  }
}
