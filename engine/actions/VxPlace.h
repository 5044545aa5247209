#pragma once
// Puts the target node at a stored position; its reverse is a copy.

#include "engine/actions/VxActionInstant.h"
#include "engine/support/vxTypes.h"

class VxPlace : public VxActionInstant {
 public:
  static Ref<VxPlace> actionWithPosition(const CGPoint& position);
  virtual bool initWithPosition(const CGPoint& position);

  Ref<VxAction> copy() const override;
  void update(float t) override;

 protected:
  CGPoint position_{};
};
