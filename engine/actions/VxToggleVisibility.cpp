/*
 * Inverts whatever visibility the node has when update runs, so the action stores no state and a
 * second run puts the node back.
 */
#include "engine/actions/VxToggleVisibility.h"

#include "engine/core/VxNode.h"

Ref<VxToggleVisibility> VxToggleVisibility::action() {
  auto action = make<VxToggleVisibility>();
  return action->init() ? action : nullptr;
}

Ref<VxAction> VxToggleVisibility::copy() const { return action(); }

void VxToggleVisibility::update(float) {
  if (auto* node = dynamic_cast<VxNode*>(target_)) node->setVisible(!node->visible());
}

Ref<VxFiniteTimeAction> VxToggleVisibility::reverse() const { return action(); }
