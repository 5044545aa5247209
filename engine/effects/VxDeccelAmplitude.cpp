/*
 * Raises the remaining time to a power: with rate 2, t = 0.5 gives 0.25.
 */
#include "engine/effects/VxDeccelAmplitude.h"

#include <cmath>

float VxDeccelAmplitude::amplitudeRateAt(float t, float rate) { return std::pow(1.0f - t, rate); }
