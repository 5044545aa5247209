#pragma once
// Flat waves: points sway in x (vertical waves) and/or in y (horizontal waves).

#include "engine/effects/VxGrid3DAction.h"
#include "engine/effects/vxWaveEffect.h"

class VxWaves : public VxAmplitudeEffect<VxGrid3DAction> {
 public:
  static Ref<VxWaves> actionWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude,
                                         bool horizontal, bool vertical);
  // Older argument order of actionWithDuration.
  static Ref<VxWaves> actionWithWaves(unsigned waves, float amplitude, bool horizontal, bool vertical,
                                      CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  // Amplitude rate 1.
  virtual bool initWithDuration(float duration, CGSize gridSize, unsigned waves, float amplitude,
                                bool horizontal, bool vertical);
  virtual bool initWithWaves(unsigned waves, float amplitude, bool horizontal, bool vertical, CGSize gridSize,
                             float duration);

  // Same class and construction values; the amplitude rate starts again at 1.
  Ref<VxAction> copy() const override;
  void update(float t) override;

 private:
  unsigned waves_ = 0;
  bool vertical_ = false;
  bool horizontal_ = false;
};
