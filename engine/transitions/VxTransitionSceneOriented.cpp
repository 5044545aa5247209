/*
 * Builds the two-part turn that the flip transitions share and runs it on the scenes. A subclass
 * enters first, then passes its settings to runFlip; the orientation kept at init picks the
 * direction. The out-scene's actions fill the first half of the duration and the in-scene's the
 * second, and the in-scene's sequence ends the transition.
 */
#include "engine/transitions/VxTransitionSceneOriented.h"

#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxHide.h"
#include "engine/actions/VxOrbitCamera.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxShow.h"
#include "engine/actions/VxSpawn.h"

Ref<VxTransitionSceneOriented> VxTransitionSceneOriented::transitionWithDuration(float duration,
                                                                                 const Ref<VxScene>& scene,
                                                                                 int orientation) {
  return transitionOfClass<VxTransitionSceneOriented>(duration, scene, orientation);
}

bool VxTransitionSceneOriented::initWithDuration(float duration, const Ref<VxScene>& scene, int orientation) {
  if (!VxTransitionScene::initWithDuration(duration, scene)) return false;
  orientation_ = orientation;
  return true;
}

void VxTransitionSceneOriented::runFlip(const Flip& flip) {
  const float half = duration_ / 2;
  // Each half is a quarter turn, so the scenes change while edge-on. Forward, the out-scene goes
  // from 0 to 90 and the in-scene from 270 to 360; otherwise they go from 0 to -90 and from 90 to
  // 0.
  float inAngleZ = 90, deltaZ = -90;
  if (orientation_ == flip.orientationForward) {
    inAngleZ = 270;
    deltaZ = 90;
  }
  auto camera = [&](float angleZ, float angleX) {
    return VxOrbitCamera::actionWithDuration(half, 1, 0, angleZ, deltaZ, angleX, 0);
  };

  Ref<VxFiniteTimeAction> inAction;
  Ref<VxFiniteTimeAction> outAction;
  if (!flip.zoom) {
    inAction = VxSequence::actions(VxDelayTime::actionWithDuration(half), VxShow::action(),
                                   camera(inAngleZ, flip.angleXIn), finishAction());
    outAction = VxSequence::actions(camera(0, flip.angleXOut), VxHide::action(),
                                    VxDelayTime::actionWithDuration(half));
  } else {
    // Set before the action runs, since the scale-to takes the in-scene from here up to 1.
    if (inScene_) inScene_->setScale(0.5f);
    auto grow = VxSpawn::actions(camera(inAngleZ, flip.angleXIn), VxScaleTo::actionWithDuration(half, 1.0f),
                                 VxShow::action());
    inAction = flip.extraShow
                   ? VxSequence::actions(VxDelayTime::actionWithDuration(half), grow, VxShow::action(),
                                         finishAction())
                   : VxSequence::actions(VxDelayTime::actionWithDuration(half), grow, finishAction());
    outAction = VxSequence::actions(
        VxSpawn::actions(camera(0, flip.angleXOut), VxScaleTo::actionWithDuration(half, 0.5f)),
        VxHide::action(), VxDelayTime::actionWithDuration(half));
  }
  if (inScene_) {
    inScene_->setVisible(false);
    inScene_->runAction(inAction);
  }
  // finishAction sits in the in-scene's sequence, so a transition without an out-scene still ends.
  if (outScene_) outScene_->runAction(outAction);
}
