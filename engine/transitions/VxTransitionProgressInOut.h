#pragma once
// A picture of the in-scene grows from the centre over both live scenes (the
// out-scene drawn on top of the in-scene).

#include "engine/transitions/VxTransitionProgress.h"

class VxTransitionProgressInOut : public VxTransitionProgress {
 public:
  VxTransitionProgressInOut() = default;

  static Ref<VxTransitionProgressInOut> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionProgressInOut>(duration, scene);
  }

  // The out-scene is drawn on top, as in the base.
  void sceneOrder() override;
  // The in-scene is pictured, and the percentages run from 0 to 100.
  void setupTransition() override;
  Ref<VxProgressTimer> progressTimerNodeWithRenderTexture(VxRenderTexture* texture) override;
};
