/*
 * Turns a page forwards by curling the out-scene, or backwards by running the same effect in
 * reverse on the in-scene; back_ decides both this and the drawing order.
 */
#include "engine/transitions/VxTransitionPageTurn.h"

#include "engine/actions/VxReverseTime.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxShow.h"
#include "engine/effects/VxPageTurn3D.h"
#include "engine/effects/VxStopGrid.h"

bool VxTransitionPageTurn::initWithDuration(float duration, const Ref<VxScene>& scene, bool backwards) {
  back_ = backwards;
  return VxTransitionScene::initWithDuration(duration, scene);
}

void VxTransitionPageTurn::sceneOrder() { inSceneOnTop_ = back_; }

Ref<VxActionInterval> VxTransitionPageTurn::actionWithSize(CGSize size) {
  auto turn = VxPageTurn3D::actionWithDuration(duration_, size);
  // A missing effect is passed on as null, which onEnter answers with a plain wait.
  if (!turn || !back_) return turn;
  return VxReverseTime::actionWithAction(turn);
}

CGSize VxTransitionPageTurn::pageGridSize(CGSize size) {
  // A 480 by 320 window gets 16 by 12; a square one gets 12 by 16.
  return size.width > size.height ? CGSize{16, 12} : CGSize{12, 16};
}

void VxTransitionPageTurn::onEnter() {
  VxTransitionScene::onEnter();
  Ref<VxActionInterval> action = actionWithSize(pageGridSize(winSize()));
  if (!action) {
    finishAfterDuration();
    return;
  }

  if (!back_) {
    runFinishingOnOutScene(VxSequence::actions(action, finishAction(), VxStopGrid::action()));
  } else {
    // Hidden until VxShow starts the sequence, so the flat page does not cover the out-scene
    // before it is curled.
    inScene_->setVisible(false);
    inScene_->runAction(VxSequence::actions(VxShow::action(), action, finishAction(), VxStopGrid::action()));
  }
}
