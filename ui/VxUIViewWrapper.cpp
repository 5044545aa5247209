/*
 * Keeps a VxUIView in step with a sprite node: the setters pass size, visibility and opacity on,
 * and those that affect its place recompute the view's transform. Entering the scene puts the view
 * on the director's GL view, and leaving takes it off. The transform is a snapshot taken at each
 * update, so a new landscape setting counts from the next one.
 */
#include "ui/VxUIViewWrapper.h"

#include <algorithm>

#include "engine/core/VxDirector.h"

namespace {

VxGLView* glView() {
  VxDirector* director = VxDirector::sharedDirector();
  return director ? director->view() : nullptr;
}

}  // namespace

Ref<VxUIViewWrapper> VxUIViewWrapper::wrapperForUIView(const Ref<VxUIView>& view) {
  auto wrapper = make<VxUIViewWrapper>();
  return wrapper->initForUIView(view) ? wrapper : nullptr;
}

bool VxUIViewWrapper::initForUIView(const Ref<VxUIView>& view) {
  if (!VxSprite::init()) return false;
  landscape_ = true;
  // Only the reference is stored. The view keeps its own frame, alpha and hidden state until the
  // matching setter runs.
  uiItem_ = view;
  return true;
}

void VxUIViewWrapper::onEnter() {
  VxSprite::onEnter();
  if (uiItem_) {
    uiItem_->addToView(glView());
    // Computed anew on entering, since the node may have been given a different parent since the
    // last update.
    updateUIViewTransform();
  }
}

void VxUIViewWrapper::onExit() {
  if (uiItem_) uiItem_->removeFromSuperview();
  VxSprite::onExit();
}

void VxUIViewWrapper::setUiItem(const Ref<VxUIView>& view) {
  // Adding the same view again would move it above the others on the GL view.
  if (view == uiItem_) return;
  if (uiItem_ && isRunning()) uiItem_->removeFromSuperview();
  uiItem_ = view;
  // Off the scene the new view is only stored; onEnter places it later.
  if (uiItem_ && isRunning()) {
    uiItem_->addToView(glView());
    updateUIViewTransform();
  }
}

void VxUIViewWrapper::setVisible(bool visible) {
  VxSprite::setVisible(visible);
  if (uiItem_) uiItem_->setHidden(!visible);
}

void VxUIViewWrapper::setOpacity(GLubyte opacity) {
  if (uiItem_) uiItem_->setAlpha(static_cast<float>(opacity) / 255.0f);
  VxSprite::setOpacity(opacity);
}

void VxUIViewWrapper::setContentSize(const CGSize& size) {
  VxSprite::setContentSize(size);
  if (uiItem_) {
    // The origin stays at zero because convertToSuperview adds it after the transform, which
    // already holds the whole placement.
    uiItem_->setFrame(CGRect{{0, 0}, size});
    uiItem_->setBounds(CGRect{{0, 0}, size});
  }
  updateUIViewTransform();
}

void VxUIViewWrapper::setRotation(float degrees) {
  VxSprite::setRotation(degrees);
  updateUIViewTransform();
}

void VxUIViewWrapper::setScale(float scale) {
  VxSprite::setScale(scale);
  updateUIViewTransform();
}

void VxUIViewWrapper::setScaleX(float scale) {
  VxSprite::setScaleX(scale);
  updateUIViewTransform();
}

void VxUIViewWrapper::setScaleY(float scale) {
  VxSprite::setScaleY(scale);
  updateUIViewTransform();
}

void VxUIViewWrapper::setAnchorPoint(const CGPoint& point) {
  VxSprite::setAnchorPoint(point);
  updateUIViewTransform();
}

void VxUIViewWrapper::setPosition(const CGPoint& position) {
  VxSprite::setPosition(position);
  updateUIViewTransform();
}

void VxUIViewWrapper::updateUIViewTransform() {
  if (!uiItem_) return;
  VxDirector* director = VxDirector::sharedDirector();
  const CGSize window = director ? director->winSize() : CGSize{};
  const float screenWidth = std::min(window.width, window.height);
  const float screenHeight = std::max(window.width, window.height);
  // The height that y is flipped against: for a 480 by 320 window, 320 in landscape and 480
  // otherwise. Without a director it is 0.
  const float screen = landscape_ ? screenWidth : screenHeight;
  const float height = contentSize().height;
  // The view's point (x, y downward from its top) is the content point
  // (x, height - y); the node places that in the world (y upward), and the
  // world point (X, Y) shows at (X, screen - Y) on the GL view.
  const CGAffineTransform fromView = platform::affineMake(1, 0, 0, -1, 0, height);
  const CGAffineTransform toScreen = platform::affineMake(1, 0, 0, -1, 0, screen);
  // Applied from left to right: view to content, content to world, world to screen. With a screen
  // of 320, a content height of 50 and an unscaled node whose lower-left corner is at (100, 200),
  // view point (10, 5) becomes (10, 45), then (110, 245), then (110, 75).
  uiItem_->setTransform(
      platform::affineConcat(platform::affineConcat(fromView, nodeToWorldTransform()), toScreen));
}
