#pragma once
// Drives the amplitude rate of a wave-like effect while running it: the rate
// falls from 1 to 0 ((1 - t) to the power rate).

#include "engine/effects/vxAmplitudeWrapper.h"

class VxDeccelAmplitude : public VxAmplitudeWrapper<VxDeccelAmplitude> {
 public:
  // The inner action's amplitude rate at time t.
  static float amplitudeRateAt(float t, float rate);
};
