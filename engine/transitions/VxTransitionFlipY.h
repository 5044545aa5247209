#pragma once
// Flips the screen about its horizontal axis: the out-scene turns away, then
// the in-scene turns in. Orientation 0 turns one way, any other value the other.

#include "engine/transitions/VxTransitionSceneOriented.h"

class VxTransitionFlipY : public VxTransitionSceneOriented {
 public:
  VxTransitionFlipY() = default;

  static Ref<VxTransitionFlipY> transitionWithDuration(float duration, const Ref<VxScene>& scene,
                                                       int orientation) {
    return transitionOfClass<VxTransitionFlipY>(duration, scene, orientation);
  }

  void onEnter() override;
};
