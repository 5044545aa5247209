#pragma once
// Curls the picture like a page turned from its right edge around a cone
// whose apex lies below the bottom edge. At t = 1 the page lies folded flat
// onto the line x = 0.

#include "engine/effects/VxGrid3DAction.h"

class VxPageTurn3D : public VxGrid3DAction {
 public:
  static Ref<VxPageTurn3D> actionWithDuration(float duration, CGSize gridSize);
  // Older argument order of actionWithDuration.
  static Ref<VxPageTurn3D> actionWithSize(CGSize gridSize, float duration);

  // Same class, duration and grid size.
  Ref<VxAction> copy() const override;
  void update(float t) override;
};
