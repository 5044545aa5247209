#pragma once
// Jumping tiles: neighbouring tiles move up and down in z in opposite phase.

#include "engine/effects/VxTiledGrid3DAction.h"

class VxJumpTiles3D : public VxTiledGrid3DAction {
 public:
  static Ref<VxJumpTiles3D> actionWithDuration(float duration, CGSize gridSize, unsigned jumps,
                                               float amplitude);
  // Older argument order of actionWithDuration.
  static Ref<VxJumpTiles3D> actionWithJumps(unsigned jumps, float amplitude, CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  // Amplitude rate 1.
  virtual bool initWithDuration(float duration, CGSize gridSize, unsigned jumps, float amplitude);
  virtual bool initWithJumps(unsigned jumps, float amplitude, CGSize gridSize, float duration);

  // Same class and construction values; the amplitude rate starts again at 1.
  Ref<VxAction> copy() const override;
  void update(float t) override;

  float amplitude() const { return amplitude_; }
  void setAmplitude(float amplitude) { amplitude_ = amplitude; }
  float amplitudeRate() const { return amplitudeRate_; }
  void setAmplitudeRate(float rate) override { amplitudeRate_ = rate; }
  float getAmplitudeRate() const override { return amplitudeRate_; }

 private:
  unsigned jumps_ = 0;
  float amplitude_ = 0;
  float amplitudeRate_ = 0;
};
