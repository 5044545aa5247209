#pragma once
// An action with a duration: the base of interval and instant actions, and of
// the grid and camera actions. Reversible subclasses override reverse.

#include "engine/core/VxAction.h"

class VxFiniteTimeAction : public VxAction {
 public:
  VxFiniteTimeAction() = default;

  // Seconds.
  float duration() const { return duration_; }
  void setDuration(float duration) { duration_ = duration; }

  // A new, unstarted action doing the opposite; null here and for every class
  // that has none.
  virtual Ref<VxFiniteTimeAction> reverse() const;

 protected:
  float duration_ = 0.0f;
};
