/*
 * Slides both scenes by the same distance at the same pace, so they travel as one picture. onEnter
 * has initScenes place the in-scene and asks action for the move; subclasses override these two
 * and sceneOrder for another side.
 */
#include "engine/transitions/VxTransitionSlideInL.h"

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxSequence.h"

void VxTransitionSlideInL::sceneOrder() { inSceneOnTop_ = false; }

void VxTransitionSlideInL::onEnter() {
  VxTransitionScene::onEnter();
  initScenes();
  // Two separate actions, since each scene runs its own.
  auto in = easeActionWithAction(action());
  auto out = easeActionWithAction(action());
  inScene_->runAction(in);
  runFinishingOnOutScene(VxSequence::actions(out, finishAction()));
}

void VxTransitionSlideInL::initScenes() {
  inScene_->setPosition(CGPoint{-(winSize().width - kSlideOverlap), 0});
}

Ref<VxActionInterval> VxTransitionSlideInL::action() {
  return VxMoveBy::actionWithDuration(duration_, CGPoint{winSize().width - kSlideOverlap, 0});
}

Ref<VxActionInterval> VxTransitionSlideInL::easeActionWithAction(const Ref<VxActionInterval>& action) {
  return VxEaseOut::actionWithAction(action, 2.0f);
}
