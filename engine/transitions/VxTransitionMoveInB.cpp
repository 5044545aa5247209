/*
 * Starts the in-scene one window height below its final place.
 */
#include "engine/transitions/VxTransitionMoveInB.h"

void VxTransitionMoveInB::initScenes() {
  const CGSize size = winSize();
  inScene_->setPosition(CGPoint{0, -size.height});
}
