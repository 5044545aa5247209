#pragma once
// A clipped list of widget cells that slides vertically (or horizontally) on
// a canvas, with one focused cell. The table registers nothing with the touch
// dispatcher: its owner forwards touches to touchBegan ... touchCancelled. A
// touch that begins inside the table is tracked; once it has moved 4 points
// along either axis it slides the canvas (when the canvas is larger than the
// table on that axis) and focuses nothing; a touch that ends before that is a
// tap and focuses the cell under it.
//
// The table draws itself and its cells clipped to its rectangle, through the
// engine's scissor stack: inside another clip it draws only where both let
// it, and the outer clip is in force again after it.

#include <cstdint>
#include <vector>

#include "engine/core/VxTouch.h"
#include "platform/foundation/WeakRef.h"
#include "ui/WidgetContainer.h"

namespace gameui {

class WidgetTable : public WidgetContainer {
 public:
  enum State : int { kStateIdle = 0, kStateTouched = 1, kStateSliding = 3 };
  // alignType values: cells side by side, cells stacked top to bottom.
  static constexpr std::int32_t kAlignHorizontal = 1;
  static constexpr std::int32_t kAlignVertical = 2;
  static constexpr float kMinimumTouchLengthToSlide = 4;

  static Ref<WidgetTable> node() { return makeNode<WidgetTable>(); }
  // Idle, slide threshold 4, gap 4, no canvas yet.
  bool init() override;
  // Clears the focus.
  void onExit() override;

  // A canvas (a WidgetContainer at z 0) when there is none.
  void setDefaultContainer();
  WidgetContainer* canvas() const { return canvas_.get(); }
  // Null is ignored; the old canvas leaves with clean-up and the new one is added.
  void setCanvas(const Ref<WidgetContainer>& canvas);

  // Adds a cell to the canvas (made if need be); null is ignored.
  void addCell(const Ref<Widget>& cell);
  // Every cell through addCell, then alignWidgets; an empty list does nothing.
  void addCells(const std::vector<Ref<Widget>>& cells);
  // The same; the index is not used.
  void addCells(const std::vector<Ref<Widget>>& cells, std::int32_t index);
  // With a canvas: the focus is cleared when it is that cell, the canvas
  // removes the cell with clean-up and the cells are laid out again.
  void removeCell(Widget* cell);

  // By alignType with alignGap; nothing for other types.
  void alignWidgets() override;
  // Passed to the canvas.
  void alignWidgetsVertically();
  void alignWidgetsVerticallyWithPadding(float gap);
  void alignWidgetsHorizontally();
  void alignWidgetsHorizontallyWithPadding(float gap);
  void adjustPosition(CGPoint relative) override;
  void resetStatus() override;

  // Null or the focused cell: NO; any other cell becomes the focus: YES.
  using WidgetContainer::focusWidget;
  bool focusWidget(Widget* widget) override;
  // The focused cell, or null (it is not held).
  Widget* focusWidget() const { return focus_.lock().get(); }

  // The point lies in the rectangle from `start` (lower left) to `end`
  // (upper right), edges included.
  static bool checkIn(CGPoint point, CGPoint start, CGPoint end);

  bool touchBegan(VxTouch* touch, VxEvent* event) override;
  void touchMoved(VxTouch* touch, VxEvent* event) override;
  void touchEnded(VxTouch* touch, VxEvent* event) override;
  void touchCancelled(VxTouch* touch, VxEvent* event) override;

  // Draws clipped to the table's rectangle in world space.
  void visit() override;

  std::int32_t alignType() const { return alignType_; }
  void setAlignType(std::int32_t type) { alignType_ = type; }
  float alignGap() const { return alignGap_; }
  void setAlignGap(float gap) { alignGap_ = gap; }
  CGPoint alignPt() const { return alignPt_; }
  void setAlignPt(CGPoint point) { alignPt_ = point; }
  int state() const { return state_; }
  float minimumTouchLengthToSlide() const { return minimumTouchLengthToSlide_; }
  void setMinimumTouchLengthToSlide(float length) { minimumTouchLengthToSlide_ = length; }

 private:
  // The table's lower-left corner in world space.
  CGPoint worldOrigin();
  // The table's size on the screen (its size as its parents scale it).
  CGSize worldSize();

  Ref<WidgetContainer> canvas_;
  std::int32_t alignType_ = 0;
  float alignGap_ = kDefaultGap;
  CGPoint alignPt_{};
  Ref<VxTouch> scrollTouch_;
  CGPoint touchSwipe_{};
  CGPoint layerSwipe_{};
  float minimumTouchLengthToSlide_ = kMinimumTouchLengthToSlide;
  int state_ = kStateIdle;
  platform::WeakRef<Widget> focus_;
};

}  // namespace gameui
