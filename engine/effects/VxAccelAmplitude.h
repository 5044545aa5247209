#pragma once
// Drives the amplitude rate of a wave-like effect while running it: the rate
// rises from 0 to 1 (t to the power rate).

#include "engine/effects/vxAmplitudeWrapper.h"

class VxAccelAmplitude : public VxAmplitudeWrapper<VxAccelAmplitude> {
 public:
  // The inner action's amplitude rate at time t.
  static float amplitudeRateAt(float t, float rate);
};
