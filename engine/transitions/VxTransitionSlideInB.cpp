/*
 * Starts the in-scene below the window and supplies the upward move that the inherited onEnter
 * gives to both scenes.
 */
#include "engine/transitions/VxTransitionSlideInB.h"

#include "engine/actions/VxMoveBy.h"

void VxTransitionSlideInB::sceneOrder() { inSceneOnTop_ = true; }

void VxTransitionSlideInB::initScenes() {
  const CGSize size = winSize();
  inScene_->setPosition(CGPoint{0, -(size.height - kSlideOverlap)});
}

Ref<VxActionInterval> VxTransitionSlideInB::action() {
  const CGSize size = winSize();
  // At height 320: from -319.5 up to 0.
  return VxMoveBy::actionWithDuration(duration_, CGPoint{0, size.height - kSlideOverlap});
}
