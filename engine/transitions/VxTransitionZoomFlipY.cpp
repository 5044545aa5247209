/*
 * Tilts the axis by 90 degrees for both scenes; 0 is forward.
 */
#include "engine/transitions/VxTransitionZoomFlipY.h"

void VxTransitionZoomFlipY::onEnter() {
  VxTransitionSceneOriented::onEnter();
  runFlip(Flip{true, 0, 90, 90, false});
}
