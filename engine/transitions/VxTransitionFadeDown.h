#pragma once
// As VxTransitionFadeTR, with rows of tiles shrinking away downwards.

#include "engine/transitions/VxTransitionFadeTR.h"

class VxTransitionFadeDown : public VxTransitionFadeTR {
 public:
  VxTransitionFadeDown() = default;

  static Ref<VxTransitionFadeDown> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionFadeDown>(duration, scene);
  }

  Ref<VxActionInterval> actionWithSize(CGSize size) override;
};
