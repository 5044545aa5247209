#pragma once
// An interval action that draws its target node through an effect grid: when
// it starts it gives the node a new grid of its own kind and size (or goes on
// with the grid already there when that grid may be reused) and switches it
// on; subclasses move the grid's points or tiles in update.

#include "engine/actions/VxActionInterval.h"
#include "engine/support/vxTypes.h"

class VxGridBase;

class VxGridAction : public VxActionInterval {
 public:
  VxGridAction() = default;

  // A new VxGridAction; null when the initialiser refuses. The subclasses
  // made by duration and grid size alone have factories of their own.
  static Ref<VxGridAction> actionWithDuration(float duration, CGSize gridSize);
  // Older argument order of actionWithDuration.
  static Ref<VxGridAction> actionWithSize(CGSize gridSize, float duration);

  using VxActionInterval::initWithDuration;
  // The interval initialiser, then the grid size. False for a grid size the
  // action's grid cannot hold (isGridSizeSupported).
  virtual bool initWithDuration(float duration, CGSize gridSize);
  // Older argument order of initWithDuration.
  virtual bool initWithSize(CGSize gridSize, float duration);

  // Starts the interval, makes a new grid (grid()) and then either reuses the
  // node's active grid of the same kind and size when its reuseGrid is at
  // least 1 (throws VxException("GridBase: Cannot reuse grid") when the
  // node's grid does not fit), or switches the node's grid off and gives it
  // the new one, active.
  void startWithTarget(platform::Object* target) override;

  // The grid this action needs. Throws VxException("GridBase: Abstract class
  // needs implementation") here.
  virtual Ref<VxGridBase> grid() const;

  // A VxReverseTime around this action.
  Ref<VxFiniteTimeAction> reverse() const override;
  // Same class, duration and grid size.
  Ref<VxAction> copy() const override;

  CGSize gridSize() const { return gridSize_; }
  // A size the action's grid cannot hold (isGridSizeSupported) is ignored:
  // the effects loop over the grid size.
  void setGridSize(CGSize gridSize);

 protected:
  // Makes a T through initWithDuration(duration, gridSize): the factories of
  // the subclasses made by duration and grid size alone use it.
  template <class T>
  static Ref<T> makeWithSize(float duration, CGSize gridSize) {
    auto action = make<T>();
    return action->initWithDuration(duration, gridSize) ? action : nullptr;
  }

  // Whether the action's grid kind can hold `gridSize`; here, whole numbers
  // of columns and rows, at least 1 each.
  virtual bool isGridSizeSupported(CGSize gridSize) const;
  // Whether `grid` is of the kind this action makes (or a subclass of it),
  // so that it may be reused. No grid fits here.
  virtual bool isGridOfOwnKind(const VxGridBase* grid) const;
  // Columns and rows as integers (the size is whole once initialised).
  unsigned columns() const { return static_cast<unsigned>(gridSize_.width); }
  unsigned rows() const { return static_cast<unsigned>(gridSize_.height); }

  CGSize gridSize_{};
};
