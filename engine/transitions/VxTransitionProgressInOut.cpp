/*
 * Grows the in-scene's picture from the centre, reversing the base's scene and percentages.
 */
#include "engine/transitions/VxTransitionProgressInOut.h"

#include "engine/nodes/VxProgressTimer.h"

Ref<VxProgressTimer> VxTransitionProgressInOut::progressTimerNodeWithRenderTexture(VxRenderTexture* texture) {
  auto timer = centredTimer(texture, kVxProgressBar);
  if (!timer) return nullptr;
  timer->setMidpoint(CGPoint{0.5f, 0.5f});
  timer->setBarChangeRate(CGPoint{1, 1});
  // Starts empty, matching from_, so the whole picture does not show before the action runs.
  timer->setPercentage(0);
  return timer;
}

void VxTransitionProgressInOut::sceneOrder() { inSceneOnTop_ = false; }

void VxTransitionProgressInOut::setupTransition() {
  sceneToBeModified_ = inScene_.get();
  from_ = 0;
  to_ = 100;
}
