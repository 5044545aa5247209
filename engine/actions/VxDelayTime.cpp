/*
 * Fills time by overriding update with an empty body; copy and reverse are the same, as a wait has
 * no direction.
 */
#include "engine/actions/VxDelayTime.h"

Ref<VxDelayTime> VxDelayTime::actionWithDuration(float duration) {
  auto action = make<VxDelayTime>();
  return action->initWithDuration(duration) ? action : nullptr;
}

Ref<VxAction> VxDelayTime::copy() const { return actionWithDuration(duration()); }

void VxDelayTime::update(float) {}

Ref<VxFiniteTimeAction> VxDelayTime::reverse() const { return actionWithDuration(duration()); }
