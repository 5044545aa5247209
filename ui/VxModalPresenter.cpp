/*
 * Puts a window-sized overlay above the running scene, with the given view as its child, and
 * routes touches through it. One shared pointer names the overlay on show: presenting sets it,
 * dismissing or leaving the scene clears it. The overlay registers for touches on entry and
 * unregisters on exit. In between it accepts each touch-down, but hands on the later phases only
 * for touches the view itself claimed.
 */
#include "ui/VxModalPresenter.h"

#include <algorithm>

#include "engine/core/VxDirector.h"
#include "engine/core/VxScene.h"
#include "engine/core/VxTouchDispatcher.h"

namespace {

// A plain pointer that does not keep the presenter alive, so each way off the scene has to clear
// it or it would dangle.
VxModalPresenter*& currentPresenter() {
  static VxModalPresenter* presenter = nullptr;
  return presenter;
}

}  // namespace

bool VxModalPresenter::presentModalView(const Ref<VxNode>& view) {
  if (!view) return false;
  VxScene* scene = VxDirector::sharedDirector()->runningScene();
  if (!scene) return false;
  // Comes after the checks, so a call without a view or a scene leaves the shown view alone. It
  // also detaches a view that is presented again, which can then get its new parent.
  dismissModalView();
  auto presenter = makeNode<VxModalPresenter>();
  if (!presenter) return false;
  presenter->setContentSize(VxDirector::sharedDirector()->winSize());
  presenter->setPosition(CGPointZero);
  presenter->view_ = view;
  presenter->addChild(view, 0);
  scene->addChild(presenter, kZ);
  currentPresenter() = presenter.get();
  return true;
}

void VxModalPresenter::dismissModalView() {
  VxModalPresenter* presenter = currentPresenter();
  if (!presenter) return;
  Ref<VxModalPresenter> keep(presenter);
  // Cleared before the removal, so code that runs during it already finds nothing presented;
  // `keep` holds the presenter for the lines below.
  currentPresenter() = nullptr;
  if (presenter->parent()) presenter->removeFromParentAndCleanup(true);
  if (presenter->view_ && presenter->view_->parent() == presenter)
    presenter->removeChild(presenter->view_, true);
  presenter->view_ = nullptr;
  presenter->claimed_.clear();
}

VxNode* VxModalPresenter::presentedView() {
  VxModalPresenter* presenter = currentPresenter();
  return presenter ? presenter->view_.get() : nullptr;
}

void VxModalPresenter::onEnter() {
  VxLayer::onEnter();
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher())
    touches->addTargetedDelegate(this, kPriority, true);
}

void VxModalPresenter::onExit() {
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher())
    touches->removeDelegate(this);
  claimed_.clear();
  // Taken off the screen with its scene: nothing shows any more.
  if (currentPresenter() == this) currentPresenter() = nullptr;
  VxLayer::onExit();
}

VxTouchOneByOneDelegate* VxModalPresenter::viewTouches() const {
  return dynamic_cast<VxTouchOneByOneDelegate*>(view_.get());
}

// True only for a touch the view claimed. The entry goes before the view hears of the end, so a
// touch gets one final phase at most.
bool VxModalPresenter::forgetTouch(VxTouch* touch) {
  const auto it = std::find(claimed_.begin(), claimed_.end(), touch);
  if (it == claimed_.end()) return false;
  claimed_.erase(it);
  return true;
}

bool VxModalPresenter::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  // The view may dismiss itself (and with it this presenter) while it handles
  // the touch: both live until the call returns.
  Ref<VxModalPresenter> keep(this);
  Ref<VxNode> keepView = view_;
  // A view that takes no touches still blocks them: nothing is claimed, yet the touch-down is
  // accepted.
  if (VxTouchOneByOneDelegate* view = viewTouches()) {
    if (view->vxTouchBegan(touch, event)) claimed_.push_back(touch);
  }
  return true;  // modal: every touch is ours
}

void VxModalPresenter::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  Ref<VxModalPresenter> keep(this);
  Ref<VxNode> keepView = view_;
  if (std::find(claimed_.begin(), claimed_.end(), touch) == claimed_.end()) return;
  if (VxTouchOneByOneDelegate* view = viewTouches()) view->vxTouchMoved(touch, event);
}

void VxModalPresenter::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  Ref<VxModalPresenter> keep(this);
  Ref<VxNode> keepView = view_;
  if (!forgetTouch(touch)) return;
  if (VxTouchOneByOneDelegate* view = viewTouches()) view->vxTouchEnded(touch, event);
}

void VxModalPresenter::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  Ref<VxModalPresenter> keep(this);
  Ref<VxNode> keepView = view_;
  if (!forgetTouch(touch)) return;
  if (VxTouchOneByOneDelegate* view = viewTouches()) view->vxTouchCancelled(touch, event);
}
