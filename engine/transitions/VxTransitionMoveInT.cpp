/*
 * Starts the in-scene one window height above its final place.
 */
#include "engine/transitions/VxTransitionMoveInT.h"

void VxTransitionMoveInT::initScenes() {
  const CGSize size = winSize();
  inScene_->setPosition(CGPoint{0, size.height});
}
