#include "engine/transitions/VxTransitionRotoZoom.h"

#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxRotateBy.h"
#include "engine/actions/VxScaleBy.h"
#include "engine/actions/VxSequence.h"
#include "engine/actions/VxSpawn.h"

void VxTransitionRotoZoom::onEnter() {
  VxTransitionScene::onEnter();
  const float half = duration_ / 2;

  inScene_->setScale(0.001f);
  inScene_->setAnchorPoint(CGPoint{0.5f, 0.5f});
  if (outScene_) {
    outScene_->setScale(1.0f);
    outScene_->setAnchorPoint(CGPoint{0.5f, 0.5f});
  }

  // Spin and shrink over the first half, then wait; the in-scene runs the
  // opposite: wait, then spin back and grow.
  auto rotoZoom = VxSequence::actions(VxSpawn::actions(VxScaleBy::actionWithDuration(half, 0.001f),
                                                       VxRotateBy::actionWithDuration(half, 720)),
                                      VxDelayTime::actionWithDuration(half));
  inScene_->runAction(VxSequence::actions(rotoZoom->reverse(), finishAction()));
  if (outScene_) outScene_->runAction(rotoZoom);
}
