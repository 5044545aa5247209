#pragma once
// Flips the screen about its vertical axis while zooming: the out-scene
// shrinks to half as it turns away, then the in-scene grows back as it turns
// in. Orientation 1 turns one way, any other value the other.

#include "engine/transitions/VxTransitionSceneOriented.h"

class VxTransitionZoomFlipX : public VxTransitionSceneOriented {
 public:
  VxTransitionZoomFlipX() = default;

  static Ref<VxTransitionZoomFlipX> transitionWithDuration(float duration, const Ref<VxScene>& scene,
                                                           int orientation) {
    return transitionOfClass<VxTransitionZoomFlipX>(duration, scene, orientation);
  }

  void onEnter() override;
};
