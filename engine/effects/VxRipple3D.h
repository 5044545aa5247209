#pragma once
// Circular waves spreading from a position, fading towards the radius.

#include "engine/effects/VxGrid3DAction.h"
#include "engine/effects/vxWaveEffect.h"

class VxRipple3D : public VxAmplitudeEffect<VxGrid3DAction> {
 public:
  static Ref<VxRipple3D> actionWithDuration(float duration, CGSize gridSize, CGPoint position, float radius,
                                            unsigned waves, float amplitude);
  // Older argument order of actionWithDuration.
  static Ref<VxRipple3D> actionWithPosition(CGPoint position, float radius, unsigned waves, float amplitude,
                                            CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  // Amplitude rate 1.
  virtual bool initWithDuration(float duration, CGSize gridSize, CGPoint position, float radius,
                                unsigned waves, float amplitude);
  virtual bool initWithPosition(CGPoint position, float radius, unsigned waves, float amplitude,
                                CGSize gridSize, float duration);

  // Same class and construction values; the amplitude rate starts again at 1.
  Ref<VxAction> copy() const override;
  void update(float t) override;

  CGPoint position() const { return position_; }
  void setPosition(CGPoint position) { position_ = position; }

 private:
  CGPoint position_{};
  float radius_ = 0;
  unsigned waves_ = 0;
};
