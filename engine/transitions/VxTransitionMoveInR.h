#pragma once
// The in-scene moves in from the right over the out-scene, which stays put.

#include "engine/transitions/VxTransitionMoveInL.h"

class VxTransitionMoveInR : public VxTransitionMoveInL {
 public:
  VxTransitionMoveInR() = default;

  static Ref<VxTransitionMoveInR> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionMoveInR>(duration, scene);
  }

  void initScenes() override;
};
