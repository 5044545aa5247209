/*
 * Installs an effect grid on a node when the action starts, or continues on the one already there.
 * Subclasses supply the grid through grid(), its size limit through isGridSizeSupported and its
 * type test through isGridOfOwnKind, and startWithTarget combines them. The size must therefore be
 * settled before the start.
 */
#include "engine/effects/VxGridAction.h"

#include "engine/actions/VxReverseTime.h"
#include "engine/core/VxNode.h"
#include "engine/effects/VxGridBase.h"
#include "engine/support/VxException.h"

Ref<VxGridAction> VxGridAction::actionWithDuration(float duration, CGSize gridSize) {
  return makeWithSize<VxGridAction>(duration, gridSize);
}

Ref<VxGridAction> VxGridAction::actionWithSize(CGSize gridSize, float duration) {
  auto action = make<VxGridAction>();
  return action->initWithSize(gridSize, duration) ? action : nullptr;
}

bool VxGridAction::initWithDuration(float duration, CGSize gridSize) {
  // This virtual check comes first, so a refused size leaves the duration and the stored size
  // untouched.
  if (!isGridSizeSupported(gridSize)) return false;
  if (!VxActionInterval::initWithDuration(duration)) return false;
  gridSize_ = gridSize;
  return true;
}

bool VxGridAction::initWithSize(CGSize gridSize, float duration) {
  return initWithDuration(duration, gridSize);
}

void VxGridAction::setGridSize(CGSize gridSize) {
  // This does not resize a grid already on the node; grids take the size when they are made at the
  // start.
  if (isGridSizeSupported(gridSize)) gridSize_ = gridSize;
}

bool VxGridAction::isGridSizeSupported(CGSize gridSize) const { return VxGridBase::isWholeSize(gridSize); }

bool VxGridAction::isGridOfOwnKind(const VxGridBase* grid) const {
  (void)grid;
  // A subclass that keeps this answer cannot continue on a reusable grid: its start throws
  // instead.
  return false;
}

Ref<VxGridBase> VxGridAction::grid() const {
  throw VxException("GridBase: Abstract class needs implementation");
}

void VxGridAction::startWithTarget(platform::Object* target) {
  VxActionInterval::startWithTarget(target);

  // A new grid is made every time, even when the node's grid is reused.
  Ref<VxGridBase> newGrid = grid();

  auto* node = dynamic_cast<VxNode*>(target);
  if (!node) return;
  Ref<VxGridBase> targetGrid(VxGridBase::ofNode(node));

  // A reusable grid must match, for example 15 x 10 on 15 x 10; a mismatch throws and does not
  // fall back to the new grid. On a match the new grid is dropped and reuse() uses up one count.
  if (targetGrid && targetGrid->reuseGrid() >= 1) {
    const CGSize size = targetGrid->gridSize();
    if (targetGrid->active() && size.width == gridSize_.width && size.height == gridSize_.height &&
        isGridOfOwnKind(targetGrid.get())) {
      targetGrid->reuse();
    } else {
      throw VxException("GridBase: Cannot reuse grid");
    }
  } else {
    // The old grid is switched off before it is replaced, which also puts the director's
    // projection back.
    if (targetGrid && targetGrid->active()) targetGrid->setActive(false);
    node->setGrid(newGrid);
    if (newGrid) newGrid->setActive(true);
  }
}

Ref<VxFiniteTimeAction> VxGridAction::reverse() const {
  // The reverse plays this very action backwards, as it is.
  return VxReverseTime::actionWithAction(Ref<VxFiniteTimeAction>(const_cast<VxGridAction*>(this)));
}

// Subclasses must override this, otherwise their copy is a plain VxGridAction, whose grid() throws
// on start.
Ref<VxAction> VxGridAction::copy() const { return actionWithDuration(duration_, gridSize_); }
