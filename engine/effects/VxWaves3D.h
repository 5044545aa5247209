#pragma once
// Waves running diagonally across the mesh: every point rises and falls in z.

#include "engine/effects/VxGrid3DAction.h"

class VxWaves3D : public VxGrid3DAction {
 public:
  static Ref<VxWaves3D> actionWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude);
  // Older argument order of actionWithDuration.
  static Ref<VxWaves3D> actionWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  // Amplitude rate 1.
  virtual bool initWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude);
  virtual bool initWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration);

  // Same class and construction values; the amplitude rate starts again at 1.
  Ref<VxAction> copy() const override;
  // z = rest z + sin(t·π·waves·2 + (x + y)·0.01) · amplitude · amplitudeRate.
  void update(float t) override;

  float amplitude() const { return amplitude_; }
  void setAmplitude(float amplitude) { amplitude_ = amplitude; }
  float amplitudeRate() const { return amplitudeRate_; }
  void setAmplitudeRate(float rate) override { amplitudeRate_ = rate; }
  float getAmplitudeRate() const override { return amplitudeRate_; }

 private:
  unsigned waves_ = 0;
  float amplitude_ = 0;
  float amplitudeRate_ = 0;
};
