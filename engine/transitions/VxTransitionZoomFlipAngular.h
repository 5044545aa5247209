#pragma once
// Flips the screen about a diagonal axis while zooming: the out-scene shrinks
// to half as it turns away, then the in-scene grows back as it turns in.
// Orientation 0 turns one way, any other value the other.

#include "engine/transitions/VxTransitionSceneOriented.h"

class VxTransitionZoomFlipAngular : public VxTransitionSceneOriented {
 public:
  VxTransitionZoomFlipAngular() = default;

  static Ref<VxTransitionZoomFlipAngular> transitionWithDuration(float duration, const Ref<VxScene>& scene,
                                                                 int orientation) {
    return transitionOfClass<VxTransitionZoomFlipAngular>(duration, scene, orientation);
  }

  void onEnter() override;
};
