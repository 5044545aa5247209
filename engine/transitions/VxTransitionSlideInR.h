#pragma once
// The in-scene slides in from the right and pushes the out-scene out of the
// window; the two overlap by half a point.

#include "engine/transitions/VxTransitionSlideInL.h"

class VxTransitionSlideInR : public VxTransitionSlideInL {
 public:
  VxTransitionSlideInR() = default;

  static Ref<VxTransitionSlideInR> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionSlideInR>(duration, scene);
  }

  void sceneOrder() override;
  void initScenes() override;
  Ref<VxActionInterval> action() override;
};
