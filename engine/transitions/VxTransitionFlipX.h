#pragma once
// Flips the screen about its vertical axis: the out-scene turns away, then the
// in-scene turns in. Orientation 1 turns one way, any other value the other.

#include "engine/transitions/VxTransitionSceneOriented.h"

class VxTransitionFlipX : public VxTransitionSceneOriented {
 public:
  VxTransitionFlipX() = default;

  static Ref<VxTransitionFlipX> transitionWithDuration(float duration, const Ref<VxScene>& scene,
                                                       int orientation) {
    return transitionOfClass<VxTransitionFlipX>(duration, scene, orientation);
  }

  void onEnter() override;
};
