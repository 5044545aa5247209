#pragma once
// The out-scene shrinks towards a point on the left while the in-scene grows
// from a point on the right.

#include "engine/transitions/VxTransitionEaseScene.h"
#include "engine/transitions/VxTransitionScene.h"

class VxTransitionShrinkGrow : public VxTransitionScene, public VxTransitionEaseScene {
 public:
  VxTransitionShrinkGrow() = default;

  static Ref<VxTransitionShrinkGrow> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionShrinkGrow>(duration, scene);
  }

  void onEnter() override;
  // An ease-out of rate 2.
  Ref<VxActionInterval> easeActionWithAction(const Ref<VxActionInterval>& action) override;
};
