#pragma once
// The in-scene moves in from the top over the out-scene, which stays put.

#include "engine/transitions/VxTransitionMoveInL.h"

class VxTransitionMoveInT : public VxTransitionMoveInL {
 public:
  VxTransitionMoveInT() = default;

  static Ref<VxTransitionMoveInT> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionMoveInT>(duration, scene);
  }

  void initScenes() override;
};
