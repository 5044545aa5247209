#pragma once
// What the wave-like grid effects share. VxAmplitudeEffect<Base> holds the
// amplitude and the rate the amplitude wrappers (VxAccelAmplitude, ...) set
// on every update to scale it. VxWaveEffect<Self, Base> is the whole
// construction of the effects made of so many waves (or jumps) of an
// amplitude over a grid: the factory, the initialiser (amplitude rate 1) and
// the copy; Self adds its older argument order and its update. Base is the
// mesh's (VxGrid3DAction) or the tiles' (VxTiledGrid3DAction) grid action.

#include "engine/effects/VxGridAction.h"

template <class Base>
class VxAmplitudeEffect : public Base {
 public:
  float amplitude() const { return amplitude_; }
  void setAmplitude(float amplitude) { amplitude_ = amplitude; }
  float amplitudeRate() const { return amplitudeRate_; }
  void setAmplitudeRate(float rate) override { amplitudeRate_ = rate; }
  float getAmplitudeRate() const override { return amplitudeRate_; }

 protected:
  float amplitude_ = 0;
  float amplitudeRate_ = 0;
};

template <class Self, class Base>
class VxWaveEffect : public VxAmplitudeEffect<Base> {
 public:
  static Ref<Self> actionWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude) {
    auto action = make<Self>();
    return action->initWithDuration(duration, gridSize, waves, amplitude) ? action : nullptr;
  }

  using VxGridAction::initWithDuration;
  // Amplitude rate 1.
  virtual bool initWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude) {
    if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
    waves_ = waves;
    this->amplitude_ = amplitude;
    this->amplitudeRate_ = 1.0f;
    return true;
  }

  // Same class and construction values; the amplitude rate starts again at 1.
  Ref<VxAction> copy() const override {
    return actionWithDuration(this->duration_, this->gridSize_, waves_, this->amplitude_);
  }

 protected:
  unsigned waves_ = 0;  // or jumps
};

// VxWaveEffect with the older argument order (waves, amplitude, grid size,
// duration) under the names of waves.
template <class Self, class Base>
class VxWavesEffect : public VxWaveEffect<Self, Base> {
 public:
  // Older argument order of actionWithDuration.
  static Ref<Self> actionWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration) {
    return VxWaveEffect<Self, Base>::actionWithDuration(duration, gridSize, waves, amplitude);
  }
  virtual bool initWithWaves(unsigned waves, float amplitude, CGSize gridSize, float duration) {
    return this->initWithDuration(duration, gridSize, waves, amplitude);
  }
};
