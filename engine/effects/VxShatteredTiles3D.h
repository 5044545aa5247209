#pragma once
// Breaks the picture once: at its first update every tile's corners move by
// a random whole number of points in [-range, range) (z too with shatterZ)
// and stay there. A range below 1 moves nothing.

#include "engine/effects/VxTiledGrid3DAction.h"

class VxShatteredTiles3D : public VxTiledGrid3DAction {
 public:
  static Ref<VxShatteredTiles3D> actionWithDuration(float duration, CGSize gridSize, int range,
                                                    bool shatterZ);
  // Older argument order of actionWithDuration.
  static Ref<VxShatteredTiles3D> actionWithRange(int range, bool shatterZ, CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  // Not shattered yet.
  virtual bool initWithDuration(float duration, CGSize gridSize, int range, bool shatterZ);
  virtual bool initWithRange(int range, bool shatterZ, CGSize gridSize, float duration);

  // Same class and construction values, not shattered yet.
  Ref<VxAction> copy() const override;
  void update(float t) override;

 private:
  int randrange_ = 0;
  bool once_ = false;
  bool shatterZ_ = false;
};
