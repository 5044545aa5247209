/*
 * Extends the plain callback with a node argument: the callback object stays in the base, the
 * selector taking a node is kept here, and the inherited update reaches this execute.
 */
#include "engine/actions/VxCallFuncN.h"

#include "engine/core/VxNode.h"

Ref<VxCallFuncN> VxCallFuncN::actionWithTarget(platform::Object* target,
                                               const platform::Selector<VxNode*>& selector) {
  auto action = make<VxCallFuncN>();
  return action->initWithTarget(target, selector) ? action : nullptr;
}

bool VxCallFuncN::initWithTarget(platform::Object* target, const platform::Selector<VxNode*>& selector) {
  // The base selector is left empty because execute and selectorName both use selectorN_.
  if (!VxCallFunc::initWithTarget(target, platform::Selector<>())) return false;
  selectorN_ = selector;
  return true;
}

Ref<VxAction> VxCallFuncN::copy() const { return actionWithTarget(targetCallback_.get(), selectorN_); }

void VxCallFuncN::execute() {
  Ref<platform::Object> callee = targetCallback_;
  selectorN_(callee.get(), dynamic_cast<VxNode*>(target_));
}
