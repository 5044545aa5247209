#pragma once
// A picture of the out-scene shrinks to the centre, uncovering the in-scene.

#include "engine/transitions/VxTransitionProgress.h"

class VxTransitionProgressOutIn : public VxTransitionProgress {
 public:
  VxTransitionProgressOutIn() = default;

  static Ref<VxTransitionProgressOutIn> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionProgressOutIn>(duration, scene);
  }

  Ref<VxProgressTimer> progressTimerNodeWithRenderTexture(VxRenderTexture* texture) override;
};
