/*
 * Sets the node's position in update, which ignores the progress value, so any update places it
 * fully. A target that is not a VxNode is left alone.
 */
#include "engine/actions/VxPlace.h"

#include "engine/core/VxNode.h"

Ref<VxPlace> VxPlace::actionWithPosition(const CGPoint& position) {
  auto action = make<VxPlace>();
  return action->initWithPosition(position) ? action : nullptr;
}

bool VxPlace::initWithPosition(const CGPoint& position) {
  if (!VxActionInstant::init()) return false;
  position_ = position;
  return true;
}

Ref<VxAction> VxPlace::copy() const { return actionWithPosition(position_); }

void VxPlace::update(float) {
  if (auto* node = dynamic_cast<VxNode*>(target_)) node->setPosition(position_);
}
