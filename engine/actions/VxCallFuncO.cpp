/*
 * Calls a method with a stored object as its argument, both kept by reference. The base holds the
 * callback object and supplies update; the selector and the argument live here.
 */
#include "engine/actions/VxCallFuncO.h"

Ref<VxCallFuncO> VxCallFuncO::actionWithTarget(platform::Object* target,
                                               const platform::Selector<platform::Object*>& selector,
                                               platform::Object* object) {
  auto action = make<VxCallFuncO>();
  return action->initWithTarget(target, selector, object) ? action : nullptr;
}

bool VxCallFuncO::initWithTarget(platform::Object* target, const platform::Selector<platform::Object*>& selector,
                                 platform::Object* object) {
  if (!VxCallFunc::initWithTarget(target, platform::Selector<>())) return false;
  selectorO_ = selector;
  object_ = object;
  return true;
}

Ref<VxAction> VxCallFuncO::copy() const { return actionWithTarget(targetCallback_.get(), selectorO_, object_.get()); }

void VxCallFuncO::execute() {
  Ref<platform::Object> callee = targetCallback_;
  // The argument gets its own local reference, since the method may call setObject on this action
  // or drop the last other holder.
  Ref<platform::Object> object = object_;
  selectorO_(callee.get(), object.get());
}
