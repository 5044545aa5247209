/*
 * Folds time at the midpoint, then raises it to a power: t = 0.75 gives f = 1.5, folded to 0.5.
 */
#include "engine/effects/VxAccelDeccelAmplitude.h"

#include <cmath>

float VxAccelDeccelAmplitude::amplitudeRateAt(float t, float rate) {
  float f = t * 2;
  if (f > 1) f = 1.0f - (f - 1.0f);
  return std::pow(f, rate);
}
