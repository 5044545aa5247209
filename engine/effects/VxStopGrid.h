#pragma once
// Switches the target node's grid off, when it has one and it is active.

#include "engine/actions/VxActionInstant.h"

class VxStopGrid : public VxActionInstant {
 public:
  static Ref<VxStopGrid> action();

  Ref<VxAction> copy() const override;
  void startWithTarget(platform::Object* target) override;
};
