#pragma once
// The in-scene slides in from the bottom and pushes the out-scene out of the
// window; the two overlap by half a point.

#include "engine/transitions/VxTransitionSlideInL.h"

class VxTransitionSlideInB : public VxTransitionSlideInL {
 public:
  VxTransitionSlideInB() = default;

  static Ref<VxTransitionSlideInB> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionSlideInB>(duration, scene);
  }

  void sceneOrder() override;
  void initScenes() override;
  Ref<VxActionInterval> action() override;
};
