/*
 * Sweeps the out-scene's picture away with a radial timer.
 */
#include "engine/transitions/VxTransitionProgressRadialCCW.h"

#include "engine/nodes/VxProgressTimer.h"

Ref<VxProgressTimer> VxTransitionProgressRadialCCW::progressTimerNodeWithRenderTexture(
    VxRenderTexture* texture) {
  auto timer = centredTimer(texture, kVxProgressRadial);
  if (!timer) return nullptr;
  timer->setReverseDirection(false);
  // Starts whole, matching the base's from_ of 100.
  timer->setPercentage(100);
  return timer;
}
