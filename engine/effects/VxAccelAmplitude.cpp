/*
 * Raises time to a power: with rate 2, t = 0.5 gives 0.25.
 */
#include "engine/effects/VxAccelAmplitude.h"

#include <cmath>

float VxAccelAmplitude::amplitudeRateAt(float t, float rate) { return std::pow(t, rate); }
