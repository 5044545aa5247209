#pragma once
// A transition with an orientation, which the flip transitions compare with
// 0 or 1 to choose the direction of their turn.

#include "engine/transitions/VxTransitionScene.h"

class VxTransitionSceneOriented : public VxTransitionScene {
 public:
  VxTransitionSceneOriented() = default;

  static Ref<VxTransitionSceneOriented> transitionWithDuration(float duration, const Ref<VxScene>& scene,
                                                               int orientation);
  using VxTransitionScene::initWithDuration;
  // The transition's initialiser, then the orientation.
  virtual bool initWithDuration(float duration, const Ref<VxScene>& scene, int orientation);

  int orientation() const { return orientation_; }

 protected:
  // How a flip turns its scenes.
  struct Flip {
    bool zoom;                  // the scenes also shrink to half and grow back
    int orientationForward;     // the orientation that turns by +90 from 270
    float angleXIn, angleXOut;  // the tilt of the turning axis, degrees
    bool extraShow;             // a second show before the hand-over
  };
  // The out-scene turns away over the first half of the duration, then the
  // in-scene (hidden until then) turns in over the second half and finishes
  // the transition.
  void runFlip(const Flip& flip);

  int orientation_ = 0;
};
