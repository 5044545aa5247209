#pragma once
// Calls a method of a callback object with the node the action runs on.

#include "engine/actions/VxCallFunc.h"

class VxNode;

class VxCallFuncN : public VxCallFunc {
 public:
  static Ref<VxCallFuncN> actionWithTarget(platform::Object* target,
                                           const platform::Selector<VxNode*>& selector);
  virtual bool initWithTarget(platform::Object* target, const platform::Selector<VxNode*>& selector);

  Ref<VxAction> copy() const override;
  // Calls the method with the target node (null when the target is not a node).
  void execute() override;

 protected:
  std::string_view selectorName() const override { return selectorN_.name(); }

  platform::Selector<VxNode*> selectorN_;
};
