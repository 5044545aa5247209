#pragma once
// A picture of the out-scene is swept away clockwise, uncovering the in-scene.

#include "engine/transitions/VxTransitionProgress.h"

class VxTransitionProgressRadialCW : public VxTransitionProgress {
 public:
  VxTransitionProgressRadialCW() = default;

  static Ref<VxTransitionProgressRadialCW> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionProgressRadialCW>(duration, scene);
  }

  Ref<VxProgressTimer> progressTimerNodeWithRenderTexture(VxRenderTexture* texture) override;
};
