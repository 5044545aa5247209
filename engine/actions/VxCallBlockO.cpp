/*
 * Stores a closure and an object, and passes the object to the closure on update. A null object is
 * accepted and handed on as null.
 */
#include "engine/actions/VxCallBlockO.h"

#include <utility>

Ref<VxCallBlockO> VxCallBlockO::actionWithBlock(Block block, platform::Object* object) {
  auto action = make<VxCallBlockO>();
  return action->initWithBlock(std::move(block), object) ? action : nullptr;
}

bool VxCallBlockO::initWithBlock(Block block, platform::Object* object) {
  if (!block || !VxActionInstant::init()) return false;
  block_ = std::move(block);
  object_ = object;
  return true;
}

Ref<VxAction> VxCallBlockO::copy() const { return actionWithBlock(block_, object_.get()); }

void VxCallBlockO::update(float) { execute(); }

void VxCallBlockO::execute() {
  // A local reference keeps the object alive if the closure calls setObject on this action.
  Ref<platform::Object> object = object_;
  if (block_) block_(object.get());
}
