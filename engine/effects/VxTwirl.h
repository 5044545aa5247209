#pragma once
// Twists the picture about a position, more towards the grid's edges.

#include "engine/effects/VxGrid3DAction.h"
#include "engine/effects/vxWaveEffect.h"

class VxTwirl : public VxAmplitudeEffect<VxGrid3DAction> {
 public:
  static Ref<VxTwirl> actionWithDuration(float duration, CGSize gridSize, CGPoint position, unsigned twirls,
                                         float amplitude);
  // Older argument order of actionWithDuration.
  static Ref<VxTwirl> actionWithPosition(CGPoint position, unsigned twirls, float amplitude, CGSize gridSize,
                                         float duration);

  using VxGridAction::initWithDuration;
  // Amplitude rate 1.
  virtual bool initWithDuration(float duration, CGSize gridSize, CGPoint position, unsigned twirls,
                                float amplitude);
  virtual bool initWithPosition(CGPoint position, unsigned twirls, float amplitude, CGSize gridSize,
                                float duration);

  // Same class and construction values; the amplitude rate starts again at 1.
  Ref<VxAction> copy() const override;
  void update(float t) override;

  CGPoint position() const { return position_; }
  void setPosition(CGPoint position) { position_ = position; }

 private:
  CGPoint position_{};
  unsigned twirls_ = 0;
};
