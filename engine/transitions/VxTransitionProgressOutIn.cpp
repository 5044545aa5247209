/*
 * Shrinks the out-scene's picture evenly on both axes towards its centre.
 */
#include "engine/transitions/VxTransitionProgressOutIn.h"

#include "engine/nodes/VxProgressTimer.h"

Ref<VxProgressTimer> VxTransitionProgressOutIn::progressTimerNodeWithRenderTexture(VxRenderTexture* texture) {
  auto timer = centredTimer(texture, kVxProgressBar);
  if (!timer) return nullptr;
  timer->setMidpoint(CGPoint{0.5f, 0.5f});
  timer->setBarChangeRate(CGPoint{1, 1});
  // Starts whole, matching the base's from_ of 100.
  timer->setPercentage(100);
  return timer;
}
