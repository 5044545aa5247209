/*
 * Changes only the split; the inherited onEnter runs and reverses it.
 */
#include "engine/transitions/VxTransitionSplitRows.h"

#include "engine/effects/VxSplitRows.h"

Ref<VxActionInterval> VxTransitionSplitRows::action() {
  return VxSplitRows::actionWithDuration(duration_ / 2, 3);
}
