/*
 * Switches off the target node's grid at the moment the action starts.
 */
#include "engine/effects/VxStopGrid.h"

#include "engine/core/VxNode.h"
#include "engine/effects/VxGridBase.h"

Ref<VxStopGrid> VxStopGrid::action() {
  auto made = make<VxStopGrid>();
  return made->init() ? made : nullptr;
}

Ref<VxAction> VxStopGrid::copy() const { return action(); }

void VxStopGrid::startWithTarget(platform::Object* target) {
  VxActionInstant::startWithTarget(target);
  auto* node = dynamic_cast<VxNode*>(target_);
  VxGridBase* grid = VxGridBase::ofNode(node);
  // A grid that is already inactive is left alone, so running the action twice makes no second
  // setActive() call.
  if (grid && grid->active()) grid->setActive(false);
}
