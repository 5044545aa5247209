/*
 * Starts the in-scene right of the window and supplies the leftward move that the inherited
 * onEnter gives to both scenes.
 */
#include "engine/transitions/VxTransitionSlideInR.h"

#include "engine/actions/VxMoveBy.h"

void VxTransitionSlideInR::sceneOrder() { inSceneOnTop_ = true; }

void VxTransitionSlideInR::initScenes() {
  const CGSize size = winSize();
  inScene_->setPosition(CGPoint{size.width - kSlideOverlap, 0});
}

Ref<VxActionInterval> VxTransitionSlideInR::action() {
  const CGSize size = winSize();
  // At width 480: from 479.5 back to 0.
  return VxMoveBy::actionWithDuration(duration_, CGPoint{-(size.width - kSlideOverlap), 0});
}
