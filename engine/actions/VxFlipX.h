#pragma once
// Sets the target sprite's flipX to a stored value; its reverse sets the opposite.

#include "engine/actions/VxActionInstant.h"

class VxFlipX : public VxActionInstant {
 public:
  static Ref<VxFlipX> actionWithFlipX(bool flip);
  virtual bool initWithFlipX(bool flip);

  Ref<VxAction> copy() const override;
  // Does nothing when the target is not a sprite.
  void update(float t) override;
  Ref<VxFiniteTimeAction> reverse() const override;

 protected:
  bool flipX_ = false;
};
