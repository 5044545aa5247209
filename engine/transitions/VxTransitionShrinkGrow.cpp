/*
 * Scales both scenes at once over the whole duration, each about its own anchor point, with the
 * hand-over tied to the out-scene's shrink.
 */
#include "engine/transitions/VxTransitionShrinkGrow.h"

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"

void VxTransitionShrinkGrow::onEnter() {
  VxTransitionScene::onEnter();

  inScene_->setScale(0.001f);
  inScene_->setAnchorPoint(CGPoint{2 / 3.0f, 0.5f});
  if (outScene_) {
    outScene_->setScale(1.0f);
    outScene_->setAnchorPoint(CGPoint{1 / 3.0f, 0.5f});
  }

  auto grow = VxScaleTo::actionWithDuration(duration_, 1.0f);
  auto shrink = VxScaleTo::actionWithDuration(duration_, 0.01f);
  inScene_->runAction(easeActionWithAction(grow));
  // finish follows the eased shrink, outside the ease; without an out-scene the transition waits
  // out the same duration_.
  runFinishingOnOutScene(VxSequence::actions(easeActionWithAction(shrink), finishAction()));
}

Ref<VxActionInterval> VxTransitionShrinkGrow::easeActionWithAction(const Ref<VxActionInterval>& action) {
  return VxEaseOut::actionWithAction(action, 2.0f);
}
