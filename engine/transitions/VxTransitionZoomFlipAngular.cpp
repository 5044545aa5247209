/*
 * Tilts the turning axis by 45 degrees, opposite ways per scene.
 */
#include "engine/transitions/VxTransitionZoomFlipAngular.h"

void VxTransitionZoomFlipAngular::onEnter() {
  VxTransitionSceneOriented::onEnter();
  runFlip(Flip{true, 0, -45, 45, true});
}
