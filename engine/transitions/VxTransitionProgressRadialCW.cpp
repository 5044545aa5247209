/*
 * Sweeps the out-scene's picture away with a reversed radial timer.
 */
#include "engine/transitions/VxTransitionProgressRadialCW.h"

#include "engine/nodes/VxProgressTimer.h"

Ref<VxProgressTimer> VxTransitionProgressRadialCW::progressTimerNodeWithRenderTexture(
    VxRenderTexture* texture) {
  auto timer = centredTimer(texture, kVxProgressRadial);
  if (!timer) return nullptr;
  timer->setReverseDirection(true);
  // Starts whole, matching the base's from_ of 100.
  timer->setPercentage(100);
  return timer;
}
