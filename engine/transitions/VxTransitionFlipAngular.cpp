/*
 * Enters through the oriented base, then starts the diagonal flip.
 */
#include "engine/transitions/VxTransitionFlipAngular.h"

void VxTransitionFlipAngular::onEnter() {
  VxTransitionSceneOriented::onEnter();
  runFlip(Flip{false, 1, -45, 45, false});
}
