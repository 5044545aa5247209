/*
 * Supplies the bottom-left tile effect that the base class's onEnter runs.
 */
#include "engine/transitions/VxTransitionFadeBL.h"

#include "engine/effects/VxFadeOutBLTiles.h"

Ref<VxActionInterval> VxTransitionFadeBL::actionWithSize(CGSize size) {
  return VxFadeOutBLTiles::actionWithDuration(duration_, size);
}
