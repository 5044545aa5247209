/*
 * Enters through the oriented base, then starts the vertical flip.
 */
#include "engine/transitions/VxTransitionFlipY.h"

void VxTransitionFlipY::onEnter() {
  VxTransitionSceneOriented::onEnter();
  runFlip(Flip{false, 0, 90, 90, false});
}
