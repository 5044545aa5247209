/*
 * Raises the reuse count of the target node's active grid as soon as the action starts; with no
 * active grid it changes nothing.
 */
#include "engine/effects/VxReuseGrid.h"

#include "engine/core/VxNode.h"
#include "engine/effects/VxGridBase.h"

Ref<VxReuseGrid> VxReuseGrid::actionWithTimes(int times) {
  auto made = make<VxReuseGrid>();
  return made->initWithTimes(times) ? made : nullptr;
}

bool VxReuseGrid::initWithTimes(int times) {
  if (!VxActionInstant::init()) return false;
  times_ = times;
  return true;
}

Ref<VxAction> VxReuseGrid::copy() const { return actionWithTimes(times_); }

void VxReuseGrid::startWithTarget(platform::Object* target) {
  VxActionInstant::startWithTarget(target);
  auto* node = dynamic_cast<VxNode*>(target_);
  VxGridBase* grid = VxGridBase::ofNode(node);
  // Added to what is there: a count of 1 and times_ 2 give 3.
  if (grid && grid->active()) grid->setReuseGrid(grid->reuseGrid() + times_);
}
