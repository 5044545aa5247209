#pragma once
// Fades the picture out towards the bottom-left corner: the top-right tiles vanish first.

#include "engine/effects/VxFadeOutTRTiles.h"

class VxFadeOutBLTiles : public VxFadeOutTRTiles {
 public:
  static Ref<VxFadeOutBLTiles> actionWithDuration(float duration, CGSize gridSize);
  // Older argument order of actionWithDuration.
  static Ref<VxFadeOutBLTiles> actionWithSize(CGSize gridSize, float duration);

  Ref<VxAction> copy() const override;
  float testFunc(CGSize pos, float t) const override;
};
