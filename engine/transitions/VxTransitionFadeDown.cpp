/*
 * Supplies the downward tile effect that the base class's onEnter runs.
 */
#include "engine/transitions/VxTransitionFadeDown.h"

#include "engine/effects/VxFadeOutDownTiles.h"

Ref<VxActionInterval> VxTransitionFadeDown::actionWithSize(CGSize size) {
  return VxFadeOutDownTiles::actionWithDuration(duration_, size);
}
