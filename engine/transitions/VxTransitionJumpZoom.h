#pragma once
// The out-scene shrinks to half and jumps off to the left; then the in-scene,
// at half size, jumps in from the right and grows back.

#include "engine/transitions/VxTransitionScene.h"

class VxTransitionJumpZoom : public VxTransitionScene {
 public:
  VxTransitionJumpZoom() = default;

  static Ref<VxTransitionJumpZoom> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionJumpZoom>(duration, scene);
  }

  void onEnter() override;
};
