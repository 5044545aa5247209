#pragma once
// Runs a closure when it runs; the closure is copied and owned. Its reverse is a copy.

#include <functional>

#include "engine/actions/VxActionInstant.h"

class VxCallBlock : public VxActionInstant {
 public:
  using Block = std::function<void()>;

  static Ref<VxCallBlock> actionWithBlock(Block block);
  // Refused (false) for an empty closure.
  virtual bool initWithBlock(Block block);

  // The same closure.
  Ref<VxAction> copy() const override;
  void update(float t) override;
  virtual void execute();

 protected:
  Block block_;
};
