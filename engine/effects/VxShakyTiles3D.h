#pragma once
// Shakes every tile's corners by a random whole number of points in
// [-range, range) each frame (z too with shakeZ). A range below 1 shakes
// nothing.

#include "engine/effects/VxTiledGrid3DAction.h"

class VxShakyTiles3D : public VxTiledGrid3DAction {
 public:
  static Ref<VxShakyTiles3D> actionWithDuration(float duration, CGSize gridSize, int range, bool shakeZ);
  // Older argument order of actionWithDuration.
  static Ref<VxShakyTiles3D> actionWithRange(int range, bool shakeZ, CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  virtual bool initWithDuration(float duration, CGSize gridSize, int range, bool shakeZ);
  virtual bool initWithRange(int range, bool shakeZ, CGSize gridSize, float duration);

  Ref<VxAction> copy() const override;
  void update(float t) override;

 private:
  int randrange_ = 0;
  bool shakeZ_ = false;
};
