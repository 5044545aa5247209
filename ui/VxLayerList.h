#pragma once
// A layer that lays its children out in a row, a column or a grid, sizes
// itself around them, and on touch-down selects the child under the finger,
// telling its delegate. Its children are VxListItems (other nodes are laid out
// but never hit or selected). It lays out again on entering the scene and
// after every child added.
//
// While it runs it is a targeted, swallowing touch handler at priority -126:
// inside a scrolling panel it receives the touch after the panel. A touch
// that hits an item is claimed when `isForce` is YES (as the makers set it);
// with NO the delegate still hears of the selection and the touch goes on to
// the handlers after the list.
//
// The delegate is not held (it is referred to weakly and checked before every
// call) and is forgotten when the list leaves the scene: a list that comes
// back has no delegate until one is set again.

#include <cstdint>

#include "engine/input/VxLayerColor.h"
#include "platform/foundation/WeakRef.h"
#include "ui/VxListItem.h"

class VxLayerList;
class VxTouch;

// Told of selections; both optional.
class VxListDelegate {
 public:
  virtual ~VxListDelegate() = default;
  // The item has become the list's selection.
  virtual void selectedEvent(VxLayerList* /*list*/, VxListItem* /*item*/) {}
  // A touch came down on the item (after selectedEvent).
  virtual void callbackTouch(VxLayerList* /*list*/, VxListItem* /*item*/, VxTouch* /*touch*/) {}
};

class VxLayerList : public VxLayerColor {
 public:
  static constexpr std::int32_t kPriority = -126;
  // Layouts.
  static constexpr std::int32_t kRow = 0;
  static constexpr std::int32_t kColumn = 1;
  static constexpr std::int32_t kGrid = 2;

  VxLayerList() = default;

  // A list of that layout (0 row, 1 column, 2 grid; any other lays out
  // nothing), with the margin `start` (x left and right, y bottom and top)
  // and the gaps between items.
  static Ref<VxLayerList> listWith(std::int32_t layout, CGPoint start, float paddingX, float paddingY);
  // A grid of `rows` x `cols` cells.
  static Ref<VxLayerList> meshlist(std::int32_t rows, std::int32_t cols, CGPoint start, float paddingX,
                                   float paddingY);
  // Transparent, 20 x 20 until laid out; touches on, isForce YES.
  virtual bool create(std::int32_t layout, CGPoint start, float paddingX, float paddingY);

  // Each adds the child as a node does, then lays the whole list out again.
  using VxLayerColor::addChild;
  bool addChild(const Ref<VxNode>& child, int z, int tag) override;

  // Lays the children out as `layout` says.
  void _layout();
  // The largest scaled width and height among the node's children, each at
  // least 2.
  static CGSize calItemSize(VxNode* node);

  // The first visible, enabled item, in child order, whose frame holds the
  // touch (left and bottom edges included, right and top excluded); or null.
  VxListItem* itemForTouch(VxTouch* touch);
  // Selects the item (the delegate hears of it) and unselects every other.
  void setSelected(VxListItem* item);

  // Targeted, priority -126, swallowing.
  void registerWithTouchDispatcher() override;
  // Registers, then lays out.
  void onEnter() override;
  // The layer's exit, then the delegate is forgotten and the list
  // unregistered.
  void onExit() override;

  // Selects the item under the finger; moves, ends and cancels do nothing.
  bool vxTouchBegan(VxTouch* touch, VxEvent* event) override;

  float paddingX() const { return paddingX_; }
  void setPaddingX(float gap) { paddingX_ = gap; }
  float paddingY() const { return paddingY_; }
  void setPaddingY(float gap) { paddingY_ = gap; }
  CGPoint startPos() const { return startPos_; }
  void setStartPos(CGPoint start) { startPos_ = start; }
  std::int32_t layout() const { return layout_; }
  void setLayout(std::int32_t layout) { layout_ = layout; }
  std::uint32_t row() const { return nRow_; }
  void setRow(std::uint32_t rows) { nRow_ = rows; }
  std::uint32_t col() const { return nCol_; }
  void setCol(std::uint32_t cols) { nCol_ = cols; }
  bool isDownward() const { return isDownward_; }
  void setIsDownward(bool downward) { isDownward_ = downward; }
  bool isRight2Left() const { return isRight2Left_; }
  void setIsRight2Left(bool rightToLeft) { isRight2Left_ = rightToLeft; }
  bool isForce() const { return isForce_; }
  void setIsForce(bool force) { isForce_ = force; }
  // The delegate while it lives and the list has not left the scene; one
  // that is not a platform::Object is never told.
  VxListDelegate* delegate() const;
  void setDelegate(VxListDelegate* delegate);

 protected:
  void Hlayout();
  void Vlayout();
  void Glayout();
  // A row (horizontal) or a column of the children, centred across the line.
  void lineLayout(bool horizontal);

 private:
  float paddingX_ = 0;
  float paddingY_ = 0;
  CGPoint startPos_{};
  std::int32_t layout_ = kRow;
  std::uint32_t nRow_ = 0;
  std::uint32_t nCol_ = 0;
  bool isDownward_ = false;
  bool isRight2Left_ = false;
  bool isForce_ = false;
  platform::WeakRef<platform::Object> delegate_;
};
