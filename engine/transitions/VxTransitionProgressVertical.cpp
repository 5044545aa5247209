/*
 * Shrinks the out-scene's picture downwards with a bar timer.
 */
#include "engine/transitions/VxTransitionProgressVertical.h"

#include "engine/nodes/VxProgressTimer.h"

Ref<VxProgressTimer> VxTransitionProgressVertical::progressTimerNodeWithRenderTexture(
    VxRenderTexture* texture) {
  auto timer = centredTimer(texture, kVxProgressBar);
  if (!timer) return nullptr;
  // y at 0 holds the bottom edge: at 25 percent the bottom quarter remains.
  timer->setMidpoint(CGPoint{0, 0});
  timer->setBarChangeRate(CGPoint{0, 1});
  timer->setPercentage(100);
  return timer;
}
