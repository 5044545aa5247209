/*
 * Stores a closure and calls it from update with the action's target cast to a node, looked up at
 * call time.
 */
#include "engine/actions/VxCallBlockN.h"

#include <utility>

#include "engine/core/VxNode.h"

Ref<VxCallBlockN> VxCallBlockN::actionWithBlock(Block block) {
  auto action = make<VxCallBlockN>();
  return action->initWithBlock(std::move(block)) ? action : nullptr;
}

bool VxCallBlockN::initWithBlock(Block block) {
  // The closure is tested before the base init, so a refused action has stored nothing.
  if (!block || !VxActionInstant::init()) return false;
  block_ = std::move(block);
  return true;
}

Ref<VxAction> VxCallBlockN::copy() const { return actionWithBlock(block_); }

void VxCallBlockN::update(float) { execute(); }

void VxCallBlockN::execute() {
  if (block_) block_(dynamic_cast<VxNode*>(target_));
}
