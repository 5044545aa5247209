#pragma once
// A picture of the out-scene shrinks to its right edge, uncovering the
// in-scene from the left.

#include "engine/transitions/VxTransitionProgress.h"

class VxTransitionProgressHorizontal : public VxTransitionProgress {
 public:
  VxTransitionProgressHorizontal() = default;

  static Ref<VxTransitionProgressHorizontal> transitionWithDuration(float duration,
                                                                    const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionProgressHorizontal>(duration, scene);
  }

  Ref<VxProgressTimer> progressTimerNodeWithRenderTexture(VxRenderTexture* texture) override;
};
