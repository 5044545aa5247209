#pragma once
// As VxTransitionSplitCols, with three rows that slide off sideways.

#include "engine/transitions/VxTransitionSplitCols.h"

class VxTransitionSplitRows : public VxTransitionSplitCols {
 public:
  VxTransitionSplitRows() = default;

  static Ref<VxTransitionSplitRows> transitionWithDuration(float duration, const Ref<VxScene>& scene) {
    return transitionOfClass<VxTransitionSplitRows>(duration, scene);
  }

  // The split over half the duration: three rows.
  Ref<VxActionInterval> action() override;
};
