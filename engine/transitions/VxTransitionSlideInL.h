#pragma once
// The in-scene slides in from the left and pushes the out-scene out to the
// right; the two overlap by half a point. The subclasses slide from the
// other sides.

#include "engine/transitions/VxTransitionEaseScene.h"
#include "engine/transitions/VxTransitionScene.h"

class VxTransitionSlideInL : public VxTransitionScene, public VxTransitionEaseScene {
 public:
  VxTransitionSlideInL() = default;

  static Ref<VxTransitionSlideInL> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionSlideInL>(duration, scene);
  }

  // The out-scene is drawn on top.
  void sceneOrder() override;
  void onEnter() override;
  // Places the in-scene where it starts, next to the window on the left.
  virtual void initScenes();
  // The move that both scenes make: one window width (less half a point) to
  // the right.
  virtual Ref<VxActionInterval> action();
  // An ease-out of rate 2.
  Ref<VxActionInterval> easeActionWithAction(const Ref<VxActionInterval>& action) override;

 protected:
  // The scenes overlap by this much, so that no seam shows between them.
  static constexpr float kSlideOverlap = 0.5f;
};
