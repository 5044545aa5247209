#pragma once
// Shakes every tile's corners by a random whole number of points in
// [-range, range) each frame (z too with shakeZ). A range below 1 shakes
// nothing.

#include "engine/effects/VxTiledGrid3DAction.h"
#include "engine/effects/vxShakyEffect.h"

class VxShakyTiles3D : public VxShakyEffect<VxShakyTiles3D, VxTiledGrid3DAction> {
 public:
  void update(float t) override;
};
