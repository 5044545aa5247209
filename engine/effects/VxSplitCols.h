#pragma once
// Splits the picture into cols that slide off the window in alternate
// directions (even ones towards -y, odd ones towards +y), leaving it
// at t = 1. They move by the window's height in points, the unit of the mesh.

#include <cstdint>

#include "engine/effects/VxTiledGrid3DAction.h"

class VxSplitCols : public VxTiledGrid3DAction {
 public:
  static Ref<VxSplitCols> actionWithDuration(float duration, std::uint32_t cols);
  // Older argument order of actionWithDuration.
  static Ref<VxSplitCols> actionWithCols(std::uint32_t cols, float duration);

  using VxGridAction::initWithDuration;
  // A grid of cols x 1 row.
  virtual bool initWithDuration(float duration, std::uint32_t cols);
  virtual bool initWithCols(std::uint32_t cols, float duration);

  Ref<VxAction> copy() const override;
  // The grid action's start, then the director's window size in points.
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;

 private:
  std::uint32_t cols_ = 0;
  CGSize winSize_{};
};
