/*
 * Runs a cut scene from creation to its single callback. createInbetweening stores the picture's
 * description, the target and the call; entering the scene shows the picture and starts a
 * one-second clock and touch handling. The clock and the taps both lead to endInbetweening, which
 * calls the target, and onExit undoes the registrations and frees the slot for the next cut scene.
 */
#include "world/Inbetweening.h"

#include "engine/core/VxDirector.h"
#include "engine/core/VxTouchDispatcher.h"
#include "ui/InbetweeningViewerContent.h"
#include "ui/NodeCentring.h"
#include "ui/VxSimpleButton.h"
#include "ui/uiDevice.h"

namespace {

platform::WeakRef<Inbetweening>& currentInbetweening() {
  static platform::WeakRef<Inbetweening> shown;
  return shown;
}

}  // namespace

Ref<Inbetweening> Inbetweening::createInbetweening(const platform::Value& ikonInfo, platform::Object* target,
                                                   const platform::Selector<>& call) {
  if (currentInbetweening().lock()) return nullptr;
  if (!ikonInfo.is_object()) return nullptr;
  auto scene = makeNode<Inbetweening>();
  if (!scene) return nullptr;
  scene->ikonInfo_ = ikonInfo.get_object();
  scene->target_ = target;
  scene->call_ = call;
  // Taken at creation, not on entering, so a second call is refused even while this one waits to
  // be added.
  currentInbetweening() = scene.get();
  return scene;
}

Inbetweening* Inbetweening::current() { return currentInbetweening().lock().get(); }

platform::Object* Inbetweening::target() const { return target_.lock().get(); }

void Inbetweening::onEnter() {
  VxLayer::onEnter();
  timeLong_ = 0;
  endLong_ = kEndLong;
  isEnd_ = false;
  showInbetweening();
  schedule(VX_SEL(Inbetweening::checkTime), 1.0f);
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
}

void Inbetweening::showInbetweening() {
  const CGSize win = VxDirector::sharedDirector()->winSize();
  if (auto picture = gameui::InbetweeningViewerContent::create(ikonInfo_)) {
    gameui::addChildToCenter(*this, picture, 0);
  }
  // Entering again would otherwise leave the earlier button beneath the new one.
  if (skipButton_ && skipButton_->parent() == this) removeChild(skipButton_, true);
  skipButton_ = VxSimpleButton::spriteWithFile(kSkipImage, kSkipPressedImage, this,
                                               VX_SEL(Inbetweening::skipInbetweening), kSkipPriority);
  if (skipButton_) {
    skipButton_->setPosition(CGPoint{win.width / 2, gameui::onPad() ? 100.0f : 50.0f});
    addChild(skipButton_, kSkipZ);
  }
}

void Inbetweening::checkTime(float /*dt*/) {
  ++timeLong_;
  // With endLong_ at 3, ticks 1 to 3 pass and the fourth ends the scene.
  if (timeLong_ > endLong_) {
    endInbetweening();
    timeLong_ = 0;
  }
}

void Inbetweening::endInbetweening() {
  unschedule(VX_SEL(Inbetweening::checkTime));
  Ref<platform::Object> target = target_.lock();
  if (isEnd_ || !target || !call_) return;
  // Set before the call, with target and call cleared too, so a callback that ends the scene again
  // does nothing. keep holds this object during the call in case the callback removes it from its
  // parent.
  isEnd_ = true;
  const platform::Selector<> call = call_;
  target_.reset();
  call_ = {};
  Ref<Inbetweening> keep(this);
  call(target.get());
}

void Inbetweening::skipInbetweening(platform::Object* /*sender*/) {
  // canSkip compares with endLong_ - 1, so with 3 a skip works while timeLong_ is 0 or 1.
  if (canSkip()) endInbetweening();
}

bool Inbetweening::vxTouchBegan(VxTouch* /*touch*/, VxEvent* /*event*/) { return true; }

void Inbetweening::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) { skipInbetweening(nullptr); }

void Inbetweening::onExit() {
  unscheduleAllSelectors();
  if (VxTouchDispatcher* touches = VxDirector::sharedDirector()->touchDispatcher())
    touches->removeDelegate(this);
  ikonInfo_.clear();
  if (currentInbetweening().lock().get() == this) currentInbetweening().reset();
  VxLayer::onExit();
}
