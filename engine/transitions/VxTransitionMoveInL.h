#pragma once
// The in-scene moves in from the left over the out-scene, which stays put.
// The subclasses move it in from the other sides.

#include "engine/transitions/VxTransitionEaseScene.h"
#include "engine/transitions/VxTransitionScene.h"

class VxTransitionMoveInL : public VxTransitionScene, public VxTransitionEaseScene {
 public:
  VxTransitionMoveInL() = default;

  static Ref<VxTransitionMoveInL> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionMoveInL>(duration, scene);
  }

  void onEnter() override;
  // Places the in-scene where it starts: one window width to the left.
  virtual void initScenes();
  // The move of the in-scene to (0, 0).
  virtual Ref<VxActionInterval> action();
  // An ease-out of rate 2.
  Ref<VxActionInterval> easeActionWithAction(const Ref<VxActionInterval>& action) override;
};
