#pragma once
// Drives the amplitude rate of a wave-like effect while running it: the rate
// rises from 0 to 1 over the first half and falls back to 0 over the second
// (f = 2t folded at 1, to the power rate).

#include "engine/effects/vxAmplitudeWrapper.h"

class VxAccelDeccelAmplitude : public VxAmplitudeWrapper<VxAccelDeccelAmplitude> {
 public:
  // The inner action's amplitude rate at time t.
  static float amplitudeRateAt(float t, float rate);
};
