/*
 * Checks and stores a closure, then calls it from update, which ignores the progress value. A copy
 * goes through the factory again, so it repeats the empty-closure check.
 */
#include "engine/actions/VxCallBlock.h"

#include <utility>

Ref<VxCallBlock> VxCallBlock::actionWithBlock(Block block) {
  auto action = make<VxCallBlock>();
  return action->initWithBlock(std::move(block)) ? action : nullptr;
}

bool VxCallBlock::initWithBlock(Block block) {
  if (!block || !VxActionInstant::init()) return false;
  block_ = std::move(block);
  return true;
}

Ref<VxAction> VxCallBlock::copy() const { return actionWithBlock(block_); }

void VxCallBlock::update(float) { execute(); }

void VxCallBlock::execute() {
  if (block_) block_();
}
