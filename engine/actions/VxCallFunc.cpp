/*
 * Pairs a callback object with a selector and calls it from update. Subclasses with other argument
 * lists reuse initWithTarget for the callback object and override execute, which update reaches by
 * virtual dispatch.
 */
#include "engine/actions/VxCallFunc.h"

#include <fmt/format.h>

Ref<VxCallFunc> VxCallFunc::actionWithTarget(platform::Object* target, const platform::Selector<>& selector) {
  auto action = make<VxCallFunc>();
  return action->initWithTarget(target, selector) ? action : nullptr;
}

bool VxCallFunc::initWithTarget(platform::Object* target, const platform::Selector<>& selector) {
  if (!VxActionInstant::init()) return false;
  targetCallback_ = target;
  selector_ = selector;
  return true;
}

std::string VxCallFunc::description() const {
  // selectorName is virtual, so a subclass that stores its own selector has that name printed
  // here.
  return fmt::format("<{} = {} | Tag = {} | selector = {}>", className(), static_cast<const void*>(this), tag_,
                     selectorName());
}

Ref<VxAction> VxCallFunc::copy() const { return actionWithTarget(targetCallback_.get(), selector_); }

void VxCallFunc::update(float) { execute(); }

void VxCallFunc::execute() {
  // Kept alive for the call: the method may drop the last other holder.
  Ref<platform::Object> callee = targetCallback_;
  selector_(callee.get());
}
