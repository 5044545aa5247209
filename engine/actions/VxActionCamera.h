#pragma once
// The base of the actions that move a node's camera: it remembers the
// camera's centre, eye and up vectors when it starts.

#include "engine/actions/VxActionInterval.h"

class VxActionCamera : public VxActionInterval {
 public:
  static Ref<VxActionCamera> actionWithDuration(float duration);

  // A camera action of the same duration.
  Ref<VxAction> copy() const override;
  // Reads the target's camera (made on first use) into the remembered vectors.
  void startWithTarget(platform::Object* target) override;
  // This action played backwards (a VxReverseTime around it).
  Ref<VxFiniteTimeAction> reverse() const override;

 protected:
  float centerXOrig_ = 0, centerYOrig_ = 0, centerZOrig_ = 0;
  float eyeXOrig_ = 0, eyeYOrig_ = 0, eyeZOrig_ = 0;
  float upXOrig_ = 0, upYOrig_ = 0, upZOrig_ = 0;
};
