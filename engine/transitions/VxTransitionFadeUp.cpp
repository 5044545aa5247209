/*
 * Supplies the upward tile effect that the base class's onEnter runs.
 */
#include "engine/transitions/VxTransitionFadeUp.h"

#include "engine/effects/VxFadeOutUpTiles.h"

Ref<VxActionInterval> VxTransitionFadeUp::actionWithSize(CGSize size) {
  return VxFadeOutUpTiles::actionWithDuration(duration_, size);
}
