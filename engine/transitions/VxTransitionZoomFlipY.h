#pragma once
// Flips the screen about its horizontal axis while zooming: the out-scene
// shrinks to half as it turns away, then the in-scene grows back as it turns
// in. Orientation 0 turns one way, any other value the other.

#include "engine/transitions/VxTransitionSceneOriented.h"

class VxTransitionZoomFlipY : public VxTransitionSceneOriented {
 public:
  VxTransitionZoomFlipY() = default;

  static Ref<VxTransitionZoomFlipY> transitionWithDuration(float duration, const Ref<VxScene>& scene,
                                                           int orientation) {
    return transitionOfClass<VxTransitionZoomFlipY>(duration, scene, orientation);
  }

  void onEnter() override;
};
