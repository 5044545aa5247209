#pragma once
// What VxShaky3D (the mesh's points) and VxShakyTiles3D (the tiles'
// corners) share: the whole construction from a range and whether z shakes
// too, in both argument orders, and the copy; Self adds its update. Base is
// the mesh's (VxGrid3DAction) or the tiles' (VxTiledGrid3DAction) grid
// action.

#include "engine/effects/VxGridAction.h"

template <class Self, class Base>
class VxShakyEffect : public Base {
 public:
  static Ref<Self> actionWithDuration(float duration, CGSize gridSize, int range, bool shakeZ) {
    auto action = make<Self>();
    return action->initWithDuration(duration, gridSize, range, shakeZ) ? action : nullptr;
  }
  // Older argument order of actionWithDuration.
  static Ref<Self> actionWithRange(int range, bool shakeZ, CGSize gridSize, float duration) {
    return actionWithDuration(duration, gridSize, range, shakeZ);
  }

  using VxGridAction::initWithDuration;
  virtual bool initWithDuration(float duration, CGSize gridSize, int range, bool shakeZ) {
    if (!VxGridAction::initWithDuration(duration, gridSize)) return false;
    randrange_ = range;
    shakeZ_ = shakeZ;
    return true;
  }
  virtual bool initWithRange(int range, bool shakeZ, CGSize gridSize, float duration) {
    return initWithDuration(duration, gridSize, range, shakeZ);
  }

  Ref<VxAction> copy() const override {
    return actionWithDuration(this->duration_, this->gridSize_, randrange_, shakeZ_);
  }

 protected:
  int randrange_ = 0;
  bool shakeZ_ = false;
};
