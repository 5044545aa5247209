#include "engine/transitions/VxTransitionJumpZoom.h"

#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxJumpBy.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"

void VxTransitionJumpZoom::onEnter() {
  VxTransitionScene::onEnter();
  const CGSize size = winSize();
  const float quarter = duration_ / 4;

  inScene_->setScale(0.5f);
  inScene_->setPosition(CGPoint{size.width, 0});
  inScene_->setAnchorPoint(CGPoint{0.5f, 0.5f});
  if (outScene_) outScene_->setAnchorPoint(CGPoint{0.5f, 0.5f});

  auto jump = VxJumpBy::actionWithDuration(quarter, CGPoint{-size.width, 0}, size.width / 4, 2);
  // The two scenes jump one after the other; each gets its own jump, so that
  // the end of one cannot touch the start of the other within a frame.
  auto inJump = Ref<VxFiniteTimeAction>(static_cast<VxFiniteTimeAction*>(jump->copy().get()));
  auto jumpZoomOut = VxSequence::actions(VxScaleTo::actionWithDuration(quarter, 0.5f), jump);
  auto jumpZoomIn = VxSequence::actions(inJump, VxScaleTo::actionWithDuration(quarter, 1.0f));

  if (outScene_) outScene_->runAction(jumpZoomOut);
  inScene_->runAction(
      VxSequence::actions(VxDelayTime::actionWithDuration(duration_ / 2), jumpZoomIn, finishAction()));
}
