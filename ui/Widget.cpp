/*
 * Gives a node a hit test and a stored call, with touches handed on by an owner. checkEvent
 * decides whether a touch belongs to the widget, and doEvent sends the call only while the weakly
 * held target still lives.
 */
#include "ui/Widget.h"

#include "engine/core/VxTouch.h"

namespace gameui {

bool Widget::init() {
  if (!VxNode::init()) return false;
  setAnchorPoint(CGPoint{0.5f, 0.5f});
  return true;
}

platform::Object* Widget::target() const { return target_.lock().get(); }

void Widget::doEvent() {
  if (!call_) return;
  Ref<platform::Object> receiver = target_.lock();
  if (!receiver) return;
  // The call may free the event (and the argument with it).
  Ref<platform::Object> argument = arg_;
  // The call may drop the last reference to this widget, which owns the call_ still running.
  Ref<Widget> self(this);
  call_(receiver.get(), argument.get());
}

void Widget::freeEvent() {
  target_.reset();
  call_ = Call();
  arg_ = nullptr;
}

bool Widget::checkEvent(const VxTouch* touch) { return touchEvent_ && isTouchInSite(touch); }

bool Widget::isTouchInSite(const VxTouch* touch) {
  if (!touch) return false;
  // This space has its origin at the anchor point, so a width of 100 with anchor 0.5 covers x from
  // -50 to 50.
  const CGPoint p = convertTouchToNodeSpaceAR(touch);
  const CGSize size = contentSize();
  const CGPoint anchor = anchorPoint();
  return -size.width * anchor.x <= p.x && p.x <= size.width * (1 - anchor.x) &&
         -size.height * anchor.y <= p.y && p.y <= size.height * (1 - anchor.y);
}

bool Widget::focusWidget(Widget* /*widget*/) { return false; }

bool Widget::touchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return false; }

}  // namespace gameui
