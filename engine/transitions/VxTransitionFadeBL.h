#pragma once
// As VxTransitionFadeTR, with the tiles shrinking away towards the
// bottom-left corner.

#include "engine/transitions/VxTransitionFadeTR.h"

class VxTransitionFadeBL : public VxTransitionFadeTR {
 public:
  VxTransitionFadeBL() = default;

  static Ref<VxTransitionFadeBL> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionFadeBL>(duration, scene);
  }

  Ref<VxActionInterval> actionWithSize(CGSize size) override;
};
