#pragma once
// As VxTransitionFadeTR, with rows of tiles shrinking away upwards.

#include "engine/transitions/VxTransitionFadeTR.h"

class VxTransitionFadeUp : public VxTransitionFadeTR {
 public:
  VxTransitionFadeUp() = default;

  static Ref<VxTransitionFadeUp> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionFadeUp>(duration, scene);
  }

  Ref<VxActionInterval> actionWithSize(CGSize size) override;
};
