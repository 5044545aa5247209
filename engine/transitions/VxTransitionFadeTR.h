#pragma once
// The out-scene, drawn over the in-scene, is cut into tiles that shrink away
// from the bottom-left corner towards the top-right one. The subclasses fade
// the tiles in the other directions.

#include "engine/transitions/VxTransitionEaseScene.h"
#include "engine/transitions/VxTransitionScene.h"

class VxTransitionFadeTR : public VxTransitionScene, public VxTransitionEaseScene {
 public:
  VxTransitionFadeTR() = default;

  static Ref<VxTransitionFadeTR> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionFadeTR>(duration, scene);
  }

  // The out-scene is drawn on top.
  void sceneOrder() override;
  void onEnter() override;
  // The tile effect over the whole duration with this grid size.
  virtual Ref<VxActionInterval> actionWithSize(CGSize size);
  // The action itself: no easing.
  Ref<VxActionInterval> easeActionWithAction(const Ref<VxActionInterval>& action) override;
};
