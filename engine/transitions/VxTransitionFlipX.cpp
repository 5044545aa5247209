/*
 * Enters through the oriented base, then starts the sideways flip.
 */
#include "engine/transitions/VxTransitionFlipX.h"

void VxTransitionFlipX::onEnter() {
  VxTransitionSceneOriented::onEnter();
  runFlip(Flip{false, 1, 0, 0, false});
}
