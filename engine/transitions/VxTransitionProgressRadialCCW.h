#pragma once
// A picture of the out-scene is swept away counter-clockwise, uncovering the
// in-scene.

#include "engine/transitions/VxTransitionProgress.h"

class VxTransitionProgressRadialCCW : public VxTransitionProgress {
 public:
  VxTransitionProgressRadialCCW() = default;

  static Ref<VxTransitionProgressRadialCCW> transitionWithDuration(float duration,
                                                                   const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionProgressRadialCCW>(duration, scene);
  }

  Ref<VxProgressTimer> progressTimerNodeWithRenderTexture(VxRenderTexture* texture) override;
};
