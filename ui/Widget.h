#pragma once
// A touch widget that does not register with the touch dispatcher itself:
// its owner takes the touches and hands them on. A widget is a node centred
// on its position with an event (a target's method, given the widget's
// argument) and a hit test through its whole transform.
//
// The target is referred to weakly and checked before every call; the
// argument is held until freeEvent or the widget goes.

#include "engine/core/VxNode.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/WeakRef.h"

class VxTouch;
class VxEvent;

namespace gameui {

class Widget : public VxNode {
 public:
  // A target's method taking the argument (null when none is set).
  using Call = platform::Selector<platform::Object*>;

  static Ref<Widget> node() { return makeNode<Widget>(); }
  // Anchor (0.5, 0.5); touches off until the owner turns them on.
  bool init() override;

  // Sends the call to the target with the argument, when both are set.
  void doEvent();
  // Forgets the target and the call and lets the argument go.
  void freeEvent();

  // NO while touchEvent is NO, else isTouchInSite.
  bool checkEvent(const VxTouch* touch);
  // The touch lies on the content rectangle (edges included), through the
  // widget's whole transform.
  bool isTouchInSite(const VxTouch* touch);

  // Meaningful in subclasses: here NO and nothing.
  virtual bool focusWidget(Widget* widget);
  virtual void resetStatus() {}

  // The touch handling the owner forwards; here NO and nothing.
  virtual bool touchBegan(VxTouch* touch, VxEvent* event);
  virtual void touchMoved(VxTouch* /*touch*/, VxEvent* /*event*/) {}
  virtual void touchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {}
  virtual void touchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {}

  bool touchEvent() const { return touchEvent_; }
  void setTouchEvent(bool on) { touchEvent_ = on; }
  platform::Object* target() const;
  void setTarget(platform::Object* target) { target_ = target; }
  const Call& call() const { return call_; }
  void setCall(const Call& call) { call_ = call; }
  platform::Object* arg() const { return arg_.get(); }
  void setArg(const Ref<platform::Object>& arg) { arg_ = arg; }

 private:
  bool touchEvent_ = false;
  platform::WeakRef<platform::Object> target_;
  Call call_;
  Ref<platform::Object> arg_;
};

}  // namespace gameui
