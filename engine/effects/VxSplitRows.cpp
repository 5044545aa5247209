/*
 * Slides the rows of a one-column tiled grid apart horizontally. The distance comes from the
 * window width stored by startWithTarget(), and update() places each row anew from its rest tile,
 * so t alone decides where it is.
 */
#include "engine/effects/VxSplitRows.h"

#include "engine/core/VxDirector.h"

Ref<VxSplitRows> VxSplitRows::actionWithDuration(float duration, std::uint32_t rows) {
  auto action = make<VxSplitRows>();
  return action->initWithDuration(duration, rows) ? action : nullptr;
}

Ref<VxSplitRows> VxSplitRows::actionWithRows(std::uint32_t rows, float duration) {
  return actionWithDuration(duration, rows);
}

bool VxSplitRows::initWithDuration(float duration, std::uint32_t rows) {
  if (!VxGridAction::initWithDuration(duration, CGSize{1, static_cast<float>(rows)})) return false;
  // Kept as an integer so that copy() need not convert the float grid height back.
  rows_ = rows;
  return true;
}

bool VxSplitRows::initWithRows(std::uint32_t rows, float duration) {
  return initWithDuration(duration, rows);
}

Ref<VxAction> VxSplitRows::copy() const { return actionWithDuration(duration_, rows_); }

void VxSplitRows::startWithTarget(platform::Object* target) {
  VxTiledGrid3DAction::startWithTarget(target);
  // The mesh is in points, so the rows travel the window's size in points.
  VxDirector* director = VxDirector::sharedDirector();
  // Without a director the width is zero, so every offset is zero too.
  winSize_ = director ? director->winSize() : CGSizeZero;
}

void VxSplitRows::update(float t) {
  for (unsigned j = 0; j < rows(); ++j) {
    const CGPoint cell = CGPoint{0, static_cast<float>(j)};
    _vxQuad3 coords = originalTile(cell);
    const float direction = j % 2 == 0 ? -1.0f : 1.0f;
    // With a window width of 320 and t = 0.5, row 0 moves by -160 and row 1 by +160.
    const float offset = direction * winSize_.width * t;
    coords.bl.x += offset;
    coords.br.x += offset;
    coords.tl.x += offset;
    coords.tr.x += offset;
    setTile(cell, coords);
  }
}
