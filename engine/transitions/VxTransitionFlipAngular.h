#pragma once
// Flips the screen about a diagonal axis: the out-scene turns away, then the
// in-scene turns in. Orientation 1 turns one way, any other value the other.

#include "engine/transitions/VxTransitionSceneOriented.h"

class VxTransitionFlipAngular : public VxTransitionSceneOriented {
 public:
  VxTransitionFlipAngular() = default;

  static Ref<VxTransitionFlipAngular> transitionWithDuration(float duration, const Ref<VxScene>& scene,
                                                             int orientation) {
    return transitionOfClass<VxTransitionFlipAngular>(duration, scene, orientation);
  }

  void onEnter() override;
};
