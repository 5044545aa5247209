/*
 * Starts the in-scene one window width right of its final place.
 */
#include "engine/transitions/VxTransitionMoveInR.h"

void VxTransitionMoveInR::initScenes() {
  const CGSize size = winSize();
  inScene_->setPosition(CGPoint{size.width, 0});
}
