#pragma once
// Fades the picture out upwards: whole rows shrink in height and vanish, the bottom row first.

#include "engine/effects/VxFadeOutTRTiles.h"

class VxFadeOutUpTiles : public VxFadeOutTRTiles {
 public:
  static Ref<VxFadeOutUpTiles> actionWithDuration(float duration, CGSize gridSize);
  // Older argument order of actionWithDuration.
  static Ref<VxFadeOutUpTiles> actionWithSize(CGSize gridSize, float duration);

  Ref<VxAction> copy() const override;
  float testFunc(CGSize pos, float t) const override;
  // The rest tile shrunk in height only, towards its middle.
  void transformTile(CGPoint pos, float distance) override;
};
