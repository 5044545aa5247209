#pragma once
// A widget that holds widgets: it finds the one under a touch, stacks its
// children in a column or a row, and slides within its parent without
// leaving it (see slidToPosition). Its position places its lower-left corner
// (anchor (0, 0)).

#include "ui/Widget.h"

namespace gameui {

class WidgetContainer : public Widget {
 public:
  static constexpr float kDefaultGap = 4;

  static Ref<WidgetContainer> node() { return makeNode<WidgetContainer>(); }
  // Anchor (0, 0).
  bool init() override;

  // The first child, in child order, that is a widget taking the touch
  // (checkEvent); null when none does.
  Widget* touchWidget(const VxTouch* touch);
  // resetStatus to every child that is a widget.
  void resetStatus() override;

  // Places the container in its parent by relative places (rx, ry), each 0
  // (left / bottom), 0.5 (centred) or 1 (right / top); any other value counts
  // as 0. Nothing without a parent.
  virtual void adjustPosition(CGPoint relative);
  // Moves to `position`, kept so that the container does not leave its
  // parent's rectangle needlessly: a container taller than its parent slides
  // between (parent height - height) (its top at the parent's top) and 0 (its
  // bottom at the parent's bottom); a wider one between (parent width -
  // width) and 0. Nothing without a parent.
  virtual void slidToPosition(CGPoint position);
  // Called when a slide ends; nothing here.
  virtual void returning() {}

  // Wider / taller than the parent; NO without a parent.
  bool checkHorizontally();
  bool checkVertically();

  // Nothing here; subclasses choose a layout.
  virtual void alignWidgets() {}
  // The children stacked from the top, left edges at 0 (for children centred
  // on their position), with the gap above the first, between neighbours and
  // below the last; the container takes the size of the stack.
  void alignWidgetsVertically() { alignWidgetsVerticallyWithPadding(kDefaultGap); }
  void alignWidgetsVerticallyWithPadding(float gap);
  // The children side by side from the left, with the gap before the first,
  // between neighbours and after the last, each centred on the height of the
  // tallest; the container takes the size of the row.
  void alignWidgetsHorizontally() { alignWidgetsHorizontallyWithPadding(kDefaultGap); }
  void alignWidgetsHorizontallyWithPadding(float gap);

  CGPoint layoutPt() const { return layoutPt_; }
  void setLayoutPt(CGPoint point) { layoutPt_ = point; }

 private:
  CGPoint layoutPt_{};
};

}  // namespace gameui
