/*
 * Turns forwarded touches into either a slide of the canvas or the choice of a focused cell, and
 * draws the result clipped. A touch is stored when it begins inside the table, and later events
 * count only if they bring that same touch. The state goes from idle to touched and, past the
 * threshold, to sliding; the end or cancelling of the touch returns it to idle. Cells live on the
 * canvas, so layout calls are passed on to it, and its size against the table's decides which axes
 * can slide.
 */
#include "ui/WidgetTable.h"

#include <cmath>

#include "engine/core/VxTouch.h"
#include "engine/render/VxScissorStack.h"

namespace gameui {

bool WidgetTable::init() {
  if (!WidgetContainer::init()) return false;
  state_ = kStateIdle;
  minimumTouchLengthToSlide_ = kMinimumTouchLengthToSlide;
  alignGap_ = kDefaultGap;
  return true;
}

void WidgetTable::onExit() {
  focus_.reset();
  WidgetContainer::onExit();
}

void WidgetTable::setDefaultContainer() {
  if (canvas_) return;
  canvas_ = WidgetContainer::node();
  if (canvas_) addChild(canvas_, 0);
}

void WidgetTable::setCanvas(const Ref<WidgetContainer>& canvas) {
  if (!canvas) return;
  if (canvas_) canvas_->removeFromParentAndCleanup(true);
  canvas_ = canvas;
  addChild(canvas_);
}

void WidgetTable::addCell(const Ref<Widget>& cell) {
  setDefaultContainer();
  if (cell && canvas_) canvas_->addChild(cell);
}

void WidgetTable::addCells(const std::vector<Ref<Widget>>& cells) {
  if (cells.empty()) return;
  for (const Ref<Widget>& cell : cells) addCell(cell);
  // addCell does no layout of its own, so the whole batch is laid out once here.
  alignWidgets();
}

void WidgetTable::addCells(const std::vector<Ref<Widget>>& cells, std::int32_t /*index*/) { addCells(cells); }

void WidgetTable::removeCell(Widget* cell) {
  if (!canvas_) return;
  // The weak focus would still yield a removed cell that somebody else holds, so it is cleared by
  // hand.
  if (cell && focus_.lock().get() == cell) focus_.reset();
  if (cell) canvas_->removeChild(Ref<VxNode>(cell), true);
  alignWidgets();
}

void WidgetTable::alignWidgets() {
  if (alignType_ == kAlignHorizontal) {
    alignWidgetsHorizontallyWithPadding(alignGap_);
  } else if (alignType_ == kAlignVertical) {
    alignWidgetsVerticallyWithPadding(alignGap_);
  }
}

// This and the next three hide non-virtual methods of the base. Called through a WidgetContainer
// pointer, the base versions would lay out the table's own children, not the cells on the canvas.
void WidgetTable::alignWidgetsVertically() {
  if (canvas_) canvas_->alignWidgetsVertically();
}

void WidgetTable::alignWidgetsVerticallyWithPadding(float gap) {
  if (canvas_) canvas_->alignWidgetsVerticallyWithPadding(gap);
}

void WidgetTable::alignWidgetsHorizontally() {
  if (canvas_) canvas_->alignWidgetsHorizontally();
}

void WidgetTable::alignWidgetsHorizontallyWithPadding(float gap) {
  if (canvas_) canvas_->alignWidgetsHorizontallyWithPadding(gap);
}

void WidgetTable::adjustPosition(CGPoint relative) {
  if (canvas_) canvas_->adjustPosition(relative);
}

void WidgetTable::resetStatus() {
  if (canvas_) canvas_->resetStatus();
}

bool WidgetTable::focusWidget(Widget* widget) {
  if (!widget || focus_.lock().get() == widget) return false;
  focus_ = widget;
  return true;
}

bool WidgetTable::checkIn(CGPoint point, CGPoint start, CGPoint end) {
  return start.x <= point.x && point.x <= end.x && start.y <= point.y && point.y <= end.y;
}

CGPoint WidgetTable::worldOrigin() {
  VxNode* up = parent();
  // The position is the lower-left corner because WidgetContainer::init sets the anchor to (0, 0).
  return up ? up->convertToWorldSpace(position()) : position();
}

CGSize WidgetTable::worldSize() {
  // Through the parents, so that a scaled window (one shrunk onto a small
  // screen) takes touches on, and clips to, what it shows.
  const CGPoint at = position();
  const CGSize size = contentSize();
  VxNode* up = parent();
  if (!up) return size;
  // The size is the difference of two converted corners: under a parent scaled by 0.5, a table of
  // 100 by 80 gives 50 by 40.
  const CGPoint a = up->convertToWorldSpace(at);
  const CGPoint b = up->convertToWorldSpace(CGPoint{at.x + size.width, at.y + size.height});
  return CGSize{b.x - a.x, b.y - a.y};
}

bool WidgetTable::touchBegan(VxTouch* touch, VxEvent* /*event*/) {
  // One touch is tracked at a time; a second finger is refused until the first ends or is
  // cancelled.
  if (!touch || scrollTouch_) return false;
  const CGPoint point = touch->locationInGL();
  const CGPoint start = worldOrigin();
  const CGSize size = worldSize();
  if (!checkIn(point, start, CGPoint{start.x + size.width, start.y + size.height})) return false;
  scrollTouch_ = touch;
  touchSwipe_ = point;
  state_ = kStateTouched;
  return true;
}

void WidgetTable::touchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_.get()) return;
  const CGPoint point = touch->locationInGL();
  if (state_ == kStateTouched) {
    if (std::fabs(point.x - touchSwipe_.x) >= minimumTouchLengthToSlide_ ||
        std::fabs(point.y - touchSwipe_.y) >= minimumTouchLengthToSlide_) {
      state_ = kStateSliding;
      // The slide is measured from here, not from the first contact, so the canvas does not jump
      // by the threshold. Pressed at y = 100 and sliding from 104, a move to 110 shifts it by 6.
      touchSwipe_ = point;
      if (canvas_) {
        // A running action would go on moving the canvas against the finger, so it stops before
        // the start position is read.
        canvas_->stopAllActions();
        layerSwipe_ = canvas_->position();
      }
    }
  }
  if (state_ == kStateSliding && canvas_) {
    // Offsets count from the start of the slide, not from the last move, so the canvas position
    // follows from the finger alone. An axis without overflow gets 0 and keeps its place.
    const float dx = canvas_->checkHorizontally() ? point.x - touchSwipe_.x : 0;
    const float dy = canvas_->checkVertically() ? point.y - touchSwipe_.y : 0;
    canvas_->slidToPosition(CGPoint{layerSwipe_.x + dx, layerSwipe_.y + dy});
  }
}

void WidgetTable::touchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_.get()) return;
  // focusWidget and returning are virtual and may let the table go, while its state is still
  // written below.
  Ref<WidgetTable> self(this);
  if (state_ == kStateTouched) {
    if (canvas_) {
      if (Widget* cell = canvas_->touchWidget(touch)) focusWidget(cell);
    }
  } else if (state_ == kStateSliding) {
    if (canvas_) canvas_->returning();
  }
  state_ = kStateIdle;
  scrollTouch_ = nullptr;
}

void WidgetTable::touchCancelled(VxTouch* touch, VxEvent* /*event*/) {
  // A cancelled touch neither focuses a cell nor calls returning.
  if (!touch || touch != scrollTouch_.get()) return;
  scrollTouch_ = nullptr;
  state_ = kStateIdle;
}

void WidgetTable::visit() {
  // Leaving before the push keeps each push paired with the pop below.
  if (!visible()) return;
  const CGPoint origin = worldOrigin();
  const CGSize size = worldSize();
  // Whole points, as the clip box is given.
  VxScissorStack::push(CGRect{{std::trunc(origin.x), std::trunc(origin.y)},
                              {std::trunc(size.width), std::trunc(size.height)}});
  WidgetContainer::visit();
  VxScissorStack::pop();
}

}  // namespace gameui
