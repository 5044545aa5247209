#pragma once
// Runs a closure with the node the action runs on; the closure is copied and
// owned. Its reverse is a copy.

#include <functional>

#include "engine/actions/VxActionInstant.h"

class VxNode;

class VxCallBlockN : public VxActionInstant {
 public:
  using Block = std::function<void(VxNode*)>;

  static Ref<VxCallBlockN> actionWithBlock(Block block);
  // Refused (false) for an empty closure.
  virtual bool initWithBlock(Block block);

  // The same closure.
  Ref<VxAction> copy() const override;
  void update(float t) override;
  // Runs the closure with the target node (null when the target is not a node).
  virtual void execute();

 protected:
  Block block_;
};
