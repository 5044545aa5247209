#pragma once
// The in-scene moves in from the bottom over the out-scene, which stays put.

#include "engine/transitions/VxTransitionMoveInL.h"

class VxTransitionMoveInB : public VxTransitionMoveInL {
 public:
  VxTransitionMoveInB() = default;

  static Ref<VxTransitionMoveInB> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionMoveInB>(duration, scene);
  }

  void initScenes() override;
};
