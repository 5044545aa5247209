#pragma once
// Fades the picture out downwards: whole rows shrink in height and vanish, the top row first.

#include "engine/effects/VxFadeOutUpTiles.h"

class VxFadeOutDownTiles : public VxFadeOutUpTiles {
 public:
  static Ref<VxFadeOutDownTiles> actionWithDuration(float duration, CGSize gridSize);
  // Older argument order of actionWithDuration.
  static Ref<VxFadeOutDownTiles> actionWithSize(CGSize gridSize, float duration);

  Ref<VxAction> copy() const override;
  float testFunc(CGSize pos, float t) const override;
};
