/*
 * Slides the columns of a one-row tiled grid apart vertically. startWithTarget() stores the window
 * size and update() scales its height by t, so a size change during the run is not followed.
 */
#include "engine/effects/VxSplitCols.h"

#include "engine/core/VxDirector.h"

Ref<VxSplitCols> VxSplitCols::actionWithDuration(float duration, std::uint32_t cols) {
  auto action = make<VxSplitCols>();
  return action->initWithDuration(duration, cols) ? action : nullptr;
}

Ref<VxSplitCols> VxSplitCols::actionWithCols(std::uint32_t cols, float duration) {
  return actionWithDuration(duration, cols);
}

bool VxSplitCols::initWithDuration(float duration, std::uint32_t cols) {
  if (!VxGridAction::initWithDuration(duration, CGSize{static_cast<float>(cols), 1})) return false;
  // Kept as an integer for copy(), beside the float grid width.
  cols_ = cols;
  return true;
}

bool VxSplitCols::initWithCols(std::uint32_t cols, float duration) {
  return initWithDuration(duration, cols);
}

Ref<VxAction> VxSplitCols::copy() const { return actionWithDuration(duration_, cols_); }

void VxSplitCols::startWithTarget(platform::Object* target) {
  VxTiledGrid3DAction::startWithTarget(target);
  // The mesh is in points, so the cols travel the window's size in points.
  VxDirector* director = VxDirector::sharedDirector();
  // Without a director the size is zero and the columns stay at rest.
  winSize_ = director ? director->winSize() : CGSizeZero;
}

void VxSplitCols::update(float t) {
  for (unsigned j = 0; j < columns(); ++j) {
    const CGPoint cell = CGPoint{static_cast<float>(j), 0};
    _vxQuad3 coords = originalTile(cell);
    const float direction = j % 2 == 0 ? -1.0f : 1.0f;
    // With a window height of 480 and t = 0.25, column 0 moves by -120 and column 1 by +120.
    const float offset = direction * winSize_.height * t;
    coords.bl.y += offset;
    coords.br.y += offset;
    coords.tl.y += offset;
    coords.tr.y += offset;
    setTile(cell, coords);
  }
}
