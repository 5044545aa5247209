#pragma once
// The in-scene slides in from the top and pushes the out-scene out of the
// window; the two overlap by half a point.

#include "engine/transitions/VxTransitionSlideInL.h"

class VxTransitionSlideInT : public VxTransitionSlideInL {
 public:
  VxTransitionSlideInT() = default;

  static Ref<VxTransitionSlideInT> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionSlideInT>(duration, scene);
  }

  void sceneOrder() override;
  void initScenes() override;
  Ref<VxActionInterval> action() override;
};
