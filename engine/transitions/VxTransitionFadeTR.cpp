/*
 * Runs a tile effect on the out-scene: onEnter gets it from actionWithSize and passes it through
 * easeActionWithAction, so a subclass changes the look by overriding either.
 */
#include "engine/transitions/VxTransitionFadeTR.h"

#include "engine/actions/VxSequence.h"
#include "engine/effects/VxFadeOutTRTiles.h"
#include "engine/effects/VxStopGrid.h"
#include "engine/transitions/VxTransitionTurnOffTiles.h"

void VxTransitionFadeTR::sceneOrder() { inSceneOnTop_ = false; }

void VxTransitionFadeTR::onEnter() {
  VxTransitionScene::onEnter();
  Ref<VxActionInterval> action = actionWithSize(VxTransitionTurnOffTiles::tileGridSize(winSize()));
  // Without an effect the transition still ends, after the same time.
  if (!action) {
    finishAfterDuration();
    return;
  }
  runFinishingOnOutScene(
      VxSequence::actions(easeActionWithAction(action), finishAction(), VxStopGrid::action()));
}

Ref<VxActionInterval> VxTransitionFadeTR::actionWithSize(CGSize size) {
  return VxFadeOutTRTiles::actionWithDuration(duration_, size);
}

Ref<VxActionInterval> VxTransitionFadeTR::easeActionWithAction(const Ref<VxActionInterval>& action) {
  return action;
}
