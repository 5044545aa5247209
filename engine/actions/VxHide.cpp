/*
 * Clears the target's visible flag in its one update and leaves a target that is not a VxNode
 * alone.
 */
#include "engine/actions/VxHide.h"

#include "engine/actions/VxShow.h"
#include "engine/core/VxNode.h"

Ref<VxHide> VxHide::action() {
  auto action = make<VxHide>();
  return action->init() ? action : nullptr;
}

Ref<VxAction> VxHide::copy() const { return action(); }

void VxHide::update(float) {
  if (auto* node = dynamic_cast<VxNode*>(target_)) node->setVisible(false);
}

Ref<VxFiniteTimeAction> VxHide::reverse() const { return VxShow::action(); }
