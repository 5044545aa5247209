/*
 * Makes a node visible on update, whatever the progress value; other targets are ignored, and the
 * reverse is a VxHide action.
 */
#include "engine/actions/VxShow.h"

#include "engine/actions/VxHide.h"
#include "engine/core/VxNode.h"

Ref<VxShow> VxShow::action() {
  auto action = make<VxShow>();
  return action->init() ? action : nullptr;
}

Ref<VxAction> VxShow::copy() const { return action(); }

void VxShow::update(float) {
  if (auto* node = dynamic_cast<VxNode*>(target_)) node->setVisible(true);
}

Ref<VxFiniteTimeAction> VxShow::reverse() const { return VxHide::action(); }
