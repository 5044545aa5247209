#pragma once
// What a transition with an eased main action provides: the easing it wraps
// around that action.

#include "engine/actions/VxActionInterval.h"

class VxTransitionEaseScene {
 public:
  virtual ~VxTransitionEaseScene() = default;

  // `action` wrapped in the transition's easing (or `action` itself).
  virtual Ref<VxActionInterval> easeActionWithAction(const Ref<VxActionInterval>& action) = 0;

 protected:
  VxTransitionEaseScene() = default;
  VxTransitionEaseScene(const VxTransitionEaseScene&) = default;
  VxTransitionEaseScene& operator=(const VxTransitionEaseScene&) = default;
};
