/*
 * Leaves the turning axis untilted and takes orientation 1 as forward.
 */
#include "engine/transitions/VxTransitionZoomFlipX.h"

void VxTransitionZoomFlipX::onEnter() {
  VxTransitionSceneOriented::onEnter();
  runFlip(Flip{true, 1, 0, 0, false});
}
