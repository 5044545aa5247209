#pragma once
// Shakes every point of the mesh by a random whole number of points in
// [-range, range) each frame (z too with shakeZ). A range below 1 shakes
// nothing.

#include "engine/effects/VxGrid3DAction.h"
#include "engine/effects/vxShakyEffect.h"

class VxShaky3D : public VxShakyEffect<VxShaky3D, VxGrid3DAction> {
 public:
  void update(float t) override;
};
