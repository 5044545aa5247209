#pragma once
// The picture of both scenes splits into three columns that slide off the
// window in alternate directions; behind them the scenes swap, and the
// columns slide back in with the in-scene. VxTransitionSplitRows does the
// same with rows.

#include "engine/transitions/VxTransitionEaseScene.h"
#include "engine/transitions/VxTransitionScene.h"

class VxTransitionSplitCols : public VxTransitionScene, public VxTransitionEaseScene {
 public:
  VxTransitionSplitCols() = default;

  static Ref<VxTransitionSplitCols> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionSplitCols>(duration, scene);
  }

  // Runs the split on the transition itself, so that its grid holds both
  // scenes.
  void onEnter() override;
  // The split over half the duration: three columns.
  virtual Ref<VxActionInterval> action();
  // An ease-in-out of rate 3.
  Ref<VxActionInterval> easeActionWithAction(const Ref<VxActionInterval>& action) override;
};
