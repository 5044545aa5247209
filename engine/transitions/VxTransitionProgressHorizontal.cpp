/*
 * Shrinks the out-scene's picture sideways with a bar timer.
 */
#include "engine/transitions/VxTransitionProgressHorizontal.h"

#include "engine/nodes/VxProgressTimer.h"

Ref<VxProgressTimer> VxTransitionProgressHorizontal::progressTimerNodeWithRenderTexture(
    VxRenderTexture* texture) {
  auto timer = centredTimer(texture, kVxProgressBar);
  if (!timer) return nullptr;
  // x at 1 holds the right edge: at 25 percent the right quarter remains.
  timer->setMidpoint(CGPoint{1, 0});
  timer->setBarChangeRate(CGPoint{1, 0});
  timer->setPercentage(100);
  return timer;
}
