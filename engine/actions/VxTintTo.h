/*
 * Declares the tint, whose end colour is set by init and whose start colour is taken at each
 * start.
 */
#pragma once
// Tints the target from its current colour to a given one.

#include "engine/actions/VxActionInterval.h"
#include "engine/support/vxTypes.h"

class VxTintTo : public VxActionInterval {
 public:
  static Ref<VxTintTo> actionWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);
  using VxActionInterval::initWithDuration;
  virtual bool initWithDuration(float duration, GLubyte red, GLubyte green, GLubyte blue);

  // The copy takes the duration and end colour, not the start colour.
  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;

 private:
  _vxColor3B to_{};
  _vxColor3B from_{};
};
