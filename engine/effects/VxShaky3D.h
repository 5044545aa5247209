#pragma once
// Shakes every point of the mesh by a random whole number of points in
// [-range, range) each frame (z too with shakeZ). A range below 1 shakes
// nothing.

#include "engine/effects/VxGrid3DAction.h"

class VxShaky3D : public VxGrid3DAction {
 public:
  static Ref<VxShaky3D> actionWithDuration(float duration, CGSize gridSize, int range, bool shakeZ);
  // Older argument order of actionWithDuration.
  static Ref<VxShaky3D> actionWithRange(int range, bool shakeZ, CGSize gridSize, float duration);

  using VxGridAction::initWithDuration;
  virtual bool initWithDuration(float duration, CGSize gridSize, int range, bool shakeZ);
  virtual bool initWithRange(int range, bool shakeZ, CGSize gridSize, float duration);

  Ref<VxAction> copy() const override;
  void update(float t) override;

 private:
  int randrange_ = 0;
  bool shakeZ_ = false;
};
