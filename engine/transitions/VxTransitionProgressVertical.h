#pragma once
// A picture of the out-scene shrinks to its bottom edge, uncovering the
// in-scene from the top.

#include "engine/transitions/VxTransitionProgress.h"

class VxTransitionProgressVertical : public VxTransitionProgress {
 public:
  VxTransitionProgressVertical() = default;

  static Ref<VxTransitionProgressVertical> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionProgressVertical>(duration, scene);
  }

  Ref<VxProgressTimer> progressTimerNodeWithRenderTexture(VxRenderTexture* texture) override;
};
