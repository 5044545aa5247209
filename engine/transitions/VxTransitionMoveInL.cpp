/*
 * Slides the in-scene to the origin with an eased move that ends the transition, leaving the
 * starting place to initScenes.
 */
#include "engine/transitions/VxTransitionMoveInL.h"

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"

void VxTransitionMoveInL::onEnter() {
  VxTransitionScene::onEnter();
  // Must come before the action, which moves from wherever the scene then stands.
  initScenes();
  inScene_->runAction(VxSequence::actions(easeActionWithAction(action()), finishAction()));
}

void VxTransitionMoveInL::initScenes() { inScene_->setPosition(CGPoint{-winSize().width, 0}); }

Ref<VxActionInterval> VxTransitionMoveInL::action() {
  return VxMoveTo::actionWithDuration(duration_, CGPoint{0, 0});
}

Ref<VxActionInterval> VxTransitionMoveInL::easeActionWithAction(const Ref<VxActionInterval>& action) {
  return VxEaseOut::actionWithAction(action, 2.0f);
}
