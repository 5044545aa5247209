/*
 * Adds a raw data pointer to the node callback, with a selector of its own for the two arguments.
 */
#include "engine/actions/VxCallFuncND.h"

#include "engine/core/VxNode.h"

Ref<VxCallFuncND> VxCallFuncND::actionWithTarget(platform::Object* target, const CallbackMethod& selector,
                                                 void* data) {
  auto action = make<VxCallFuncND>();
  return action->initWithTarget(target, selector, data) ? action : nullptr;
}

bool VxCallFuncND::initWithTarget(platform::Object* target, const CallbackMethod& selector, void* data) {
  // The inherited selectors stay empty; only callbackMethod_ is called and named.
  if (!VxCallFuncN::initWithTarget(target, platform::Selector<VxNode*>())) return false;
  callbackMethod_ = selector;
  data_ = data;
  return true;
}

Ref<VxAction> VxCallFuncND::copy() const {
  // Copies share the data pointer, so what it points to must outlive them too.
  return actionWithTarget(targetCallback_.get(), callbackMethod_, data_);
}

void VxCallFuncND::execute() {
  Ref<platform::Object> callee = targetCallback_;
  callbackMethod_(callee.get(), dynamic_cast<VxNode*>(target_), data_);
}
