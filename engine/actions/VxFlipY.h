#pragma once
// Sets the target sprite's flipY to a stored value; its reverse sets the opposite.

#include "engine/actions/VxActionInstant.h"

class VxFlipY : public VxActionInstant {
 public:
  static Ref<VxFlipY> actionWithFlipY(bool flip);
  virtual bool initWithFlipY(bool flip);

  Ref<VxAction> copy() const override;
  // Does nothing when the target is not a sprite.
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;

 protected:
  bool flipY_ = false;
};
