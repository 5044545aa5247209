#pragma once
// Moves a float from a start value to an end value as x goes from 0 to 1:
// linearly, along an S-curve or exponentially.

#include "platform/foundation/Object.h"

class VaFloatInterpolator : public platform::Object {
 public:
  enum InterpolationType : int { kLinear = 0, kSCurve = 1, kExponential = 2 };

  VaFloatInterpolator() = default;

  virtual bool init(int type, float startVal, float endVal);

  // The end value for x >= 1 (or not a number); below 1 the curve's value
  // (x below 0 is not clamped); 0 for an unknown type.
  float interpolate(float x) const;

  float start() const { return start_; }
  void setStart(float start) { start_ = start; }
  float end() const { return end_; }
  void setEnd(float end) { end_ = end; }
  int interpolationType() const { return interpolationType_; }
  void setInterpolationType(int type) { interpolationType_ = type; }

 private:
  float start_ = 0.0f;
  float end_ = 0.0f;
  int interpolationType_ = kLinear;
};
