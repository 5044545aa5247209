#pragma once
// Splits the picture into rows that slide off the window in alternate
// directions (even ones towards -x, odd ones towards +x), leaving it
// at t = 1. They move by the window's width in points, the unit of the mesh.

#include <cstdint>

#include "engine/effects/VxTiledGrid3DAction.h"

class VxSplitRows : public VxTiledGrid3DAction {
 public:
  static Ref<VxSplitRows> actionWithDuration(float duration, std::uint32_t rows);
  // Older argument order of actionWithDuration.
  static Ref<VxSplitRows> actionWithRows(std::uint32_t rows, float duration);

  using VxGridAction::initWithDuration;
  // A grid of 1 column x rows.
  virtual bool initWithDuration(float duration, std::uint32_t rows);
  virtual bool initWithRows(std::uint32_t rows, float duration);

  Ref<VxAction> copy() const override;
  // The grid action's start, then the director's window size in points.
  void startWithTarget(platform::Object* target) override;
  void update(float t) override;

 private:
  std::uint32_t rows_ = 0;
  CGSize winSize_{};
};
