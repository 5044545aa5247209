/*
 * Turns progress into a value between two floats along a chosen curve, holding the end value from
 * 1 onwards.
 */
#include "engine/sound/VaFloatInterpolator.h"

#include <cmath>

bool VaFloatInterpolator::init(int type, float startVal, float endVal) {
  interpolationType_ = type;
  start_ = startVal;
  end_ = endVal;
  return true;
}

float VaFloatInterpolator::interpolate(float x) const {
  // Written as a negation so that NaN also gives the end value.
  if (!(x < 1.0f)) return end_;
  switch (interpolationType_) {
    case kLinear:
      return start_ + (end_ - start_) * x;
    case kSCurve: {
      const double factor = static_cast<double>(x) * x * (3.0 - 2.0 * x);
      return start_ + (end_ - start_) * static_cast<float>(factor);
    }
    case kExponential:
      if (end_ > start_) {
        // At 0.5 the factor is 0.03125 - 0.001 = 0.03025; zero is special-cased to start exactly
        // at start_.
        const float factor = x == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (x - 1.0f)) - 0.001f;
        return start_ + (end_ - start_) * factor;
      }
      return start_ + (end_ - start_) * (1.0f - std::pow(2.0f, -10.0f * x));
    default:
      return 0.0f;
  }
}
