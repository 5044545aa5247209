#pragma once
// The out-scene spins twice while shrinking to nothing; then the in-scene
// spins back while growing from nothing.

#include "engine/transitions/VxTransitionScene.h"

class VxTransitionRotoZoom : public VxTransitionScene {
 public:
  VxTransitionRotoZoom() = default;

  static Ref<VxTransitionRotoZoom> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionRotoZoom>(duration, scene);
  }

  void onEnter() override;
};
