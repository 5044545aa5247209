#pragma once
// Fades the picture out towards the top-right corner: tiles shrink to their
// centres and vanish, the bottom-left ones first.

#include "engine/effects/VxTiledGrid3DAction.h"

class VxFadeOutTRTiles : public VxTiledGrid3DAction {
 public:
  static Ref<VxFadeOutTRTiles> actionWithDuration(float duration, CGSize gridSize);
  // Older argument order of actionWithDuration.
  static Ref<VxFadeOutTRTiles> actionWithSize(CGSize gridSize, float duration);

  Ref<VxAction> copy() const override;
  // For every cell: d = testFunc; 0 turns the tile off, below 1 shrinks it
  // by d, otherwise the tile is on.
  void update(float t) override;

  // How much of cell `pos` is left at time t: 0 off, 1 or more whole.
  virtual float testFunc(CGSize pos, float t) const;
  // The rest tile.
  void turnOnTile(CGPoint pos);
  // An all-zero tile: the tile disappears.
  void turnOffTile(CGPoint pos);
  // The rest tile shrunk towards its centre, to the part d of its size.
  virtual void transformTile(CGPoint pos, float distance);
};
