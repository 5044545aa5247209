/*
 * Starts the in-scene above the window and supplies the downward move that the inherited onEnter
 * gives to both scenes.
 */
#include "engine/transitions/VxTransitionSlideInT.h"

#include "engine/actions/VxMoveBy.h"

void VxTransitionSlideInT::sceneOrder() { inSceneOnTop_ = false; }

void VxTransitionSlideInT::initScenes() {
  const CGSize size = winSize();
  inScene_->setPosition(CGPoint{0, size.height - kSlideOverlap});
}

Ref<VxActionInterval> VxTransitionSlideInT::action() {
  const CGSize size = winSize();
  // At height 320: from 319.5 down to 0.
  return VxMoveBy::actionWithDuration(duration_, CGPoint{0, -(size.height - kSlideOverlap)});
}
