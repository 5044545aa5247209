/*
 * Lays page layers in a row as children and scrolls by moving the whole layer, so page n rests at
 * x = -n times the page step. A touch runs through began, moved and ended; the release picks a
 * page for moveToPage, whose action finishes in moveToPageEnded, where the delegate hears of a
 * change. currentScreen_ is the page aimed at and prevScreen_ the one it is compared with to
 * decide whether there was a change. Adding or removing a page lays the row out again and then
 * uses the same move.
 */
#include "ui/VxScrollLayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxDirector.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/render/vxDrawingPrimitives.h"
#include "engine/support/vxGLStateCache.h"
#include "ui/VxPanel.h"
#include "ui/uiDevice.h"

namespace {

}  // namespace

Ref<VxScrollLayer> VxScrollLayer::nodeWithLayers(const Pages& layers, std::int32_t widthOffset) {
  auto layer = make<VxScrollLayer>();
  return layer->initWithLayers(layers, widthOffset) ? layer : nullptr;
}

bool VxScrollLayer::initWithLayers(const Pages& layers, std::int32_t widthOffset) {
  if (!VxLayer::init()) return false;
  setTouchEnabled(true);
  stealTouches_ = true;
  minimumTouchLengthToSlide_ = 30;
  minimumTouchLengthToChangePage_ = 100;
  marginOffset_ = gameui::windowSize().width;
  showPagesIndicator_ = true;
  pagesIndicatorSize_ = 6;
  const CGSize size = contentSize();
  pagesIndicatorPosition_ = CGPoint{size.width * 0.5f, std::ceil(size.height * 0.125f)};
  pagesIndicatorNormalColor_ = _vxColor4B{150, 150, 150, 255};
  pagesIndicatorSelectedColor_ = _vxColor4B{255, 255, 255, 255};
  currentScreen_ = 0;
  pagesWidthOffset_ = static_cast<float>(widthOffset);
  layers_.clear();
  for (const auto& page : layers) {
    if (page) layers_.push_back(page);
  }
  updatePages();
  return true;
}

float VxScrollLayer::windowWidth() { return gameui::windowSize().width; }

void VxScrollLayer::updatePages() {
  const CGSize window = gameui::windowSize();
  for (std::size_t i = 0; i < layers_.size(); ++i) {
    const Ref<VxLayer>& page = layers_[i];
    page->setAnchorPoint(CGPoint{0, 0});
    page->setContentSize(window);
    // The step comes from this layer's own width: 480 wide with an offset of 80 gives x = 0, 400,
    // 800. setPagesWidthOffset moves no page by itself; this has to run again.
    page->setPosition(CGPoint{static_cast<float>(i) * pageStep(), 0});
    if (!page->parent()) addChild(page);
  }
}

CGPoint VxScrollLayer::positionForPageWithNumber(std::int32_t n) const {
  return CGPoint{-static_cast<float>(n) * pageStep(), 0};
}

std::int32_t VxScrollLayer::pageNumberForPosition(CGPoint position) const {
  const float step = pageStep();
  const auto last = static_cast<float>(totalScreens() - 1);
  if (step == 0 || last < 0) return 0;
  const float v = -position.x / step;
  float n = std::ceil(v);
  // Takes back the round up when the page below is as near or nearer: with a step of 400, x = -600
  // gives 1.5 and page 1, x = -640 gives 1.6 and page 2.
  if (n - v >= 0.5f) n -= 1;
  // Within the pages before it becomes an integer (a far position, or one
  // that is not a number, is no page beyond them).
  if (!(n >= 0)) n = 0;
  if (n > last) n = last;
  return static_cast<std::int32_t>(n);
}

void VxScrollLayer::moveToPage(std::int32_t n) {
  if (n < 0 || n >= totalScreens()) return;
  platform::WeakRef<VxScrollLayer> self(this);
  auto settled = VxCallBlock::actionWithBlock([self] {
    if (auto layer = self.lock()) layer->moveToPageEnded();
  });
  runAction(VxSequence::actionOne(VxMoveTo::actionWithDuration(0.3f, positionForPageWithNumber(n)), settled));
  // Set at once while prevScreen_ keeps its old value, which is how moveToPageEnded sees that the
  // page changed.
  currentScreen_ = n;
}

void VxScrollLayer::moveToPageEnded() {
  const Ref<VxScrollLayer> self(this);
  if (currentScreen_ != prevScreen_) {
    if (auto held = delegate_.lock()) {
      if (auto* told = dynamic_cast<VxScrollLayerDelegate*>(held.get()))
        told->scrollLayer(this, currentScreen_);
    }
  }
  // Read back from the position, so a selectPage made by the delegate in the call above is kept.
  prevScreen_ = currentScreen_ = pageNumberForPosition(position());
}

void VxScrollLayer::selectPage(std::int32_t n) {
  if (n < 0 || n >= totalScreens()) return;
  setPosition(positionForPageWithNumber(n));
  // The page being left stays in prevScreen_, so the next settle tells the delegate unless it
  // returns to that page.
  prevScreen_ = currentScreen_;
  currentScreen_ = n;
}

void VxScrollLayer::addPage(const Ref<VxLayer>& page) { addPage(page, totalScreens()); }

void VxScrollLayer::addPage(const Ref<VxLayer>& page, std::int32_t n) {
  if (!page) return;
  const std::int32_t at = std::clamp(n, 0, totalScreens());
  layers_.insert(layers_.begin() + at, page);
  updatePages();
  moveToPage(currentScreen_);
}

void VxScrollLayer::removePage(const Ref<VxLayer>& page) {
  const auto found = std::find(layers_.begin(), layers_.end(), page);
  if (found == layers_.end()) return;
  layers_.erase(found);
  removeChild(page, true);
  updatePages();
  // Noted before the clamp, so removing the last of three pages while on it, 2 becoming 1, counts
  // as a change when the move ends.
  prevScreen_ = currentScreen_;
  // With no page left the current one is still 0, not -1.
  currentScreen_ = std::max(std::min(currentScreen_, totalScreens() - 1), 0);
  moveToPage(currentScreen_);
}

void VxScrollLayer::removePageWithNumber(std::int32_t n) {
  if (n < 0 || n >= totalScreens()) return;
  // A copy, since removePage erases the list's entry and a reference into the list would not
  // survive that.
  const Ref<VxLayer> page = layers_[static_cast<std::size_t>(n)];
  removePage(page);
}

void VxScrollLayer::claimTouch(VxTouch* touch) { VxPanel::takeTouch(this, touch); }

void VxScrollLayer::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kPriority, false);
}

void VxScrollLayer::onExit() {
  // A pointer left here would make vxTouchBegan refuse every later touch.
  scrollTouch_ = nullptr;
  VxLayer::onExit();
}

VxScrollLayerDelegate* VxScrollLayer::delegate() const {
  auto held = delegate_.lock();
  return held ? dynamic_cast<VxScrollLayerDelegate*>(held.get()) : nullptr;
}

void VxScrollLayer::setDelegate(VxScrollLayerDelegate* delegate) {
  // The delegate has to be a platform::Object too: for any other the cast gives null and nobody is
  // told.
  delegate_ = dynamic_cast<platform::Object*>(delegate);
}

bool VxScrollLayer::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (scrollTouch_ || !touch) return false;
  scrollTouch_ = touch;
  startSwipe_ = touch->locationInGL().x;
  state_ = 0;
  return true;
}

void VxScrollLayer::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_) return;
  const Ref<VxScrollLayer> self(this);
  const CGPoint l = touch->locationInGL();
  if (state_ != 1 && std::fabs(l.x - startSwipe_) >= minimumTouchLengthToSlide_) {
    state_ = 1;
    // Measured afresh from here so the strip does not jump by the distance already slid; the
    // release distance counts from here as well.
    startSwipe_ = l.x;
    if (stealTouches_) claimTouch(touch);
    if (auto held = delegate_.lock()) {
      if (auto* told = dynamic_cast<VxScrollLayerDelegate*>(held.get()))
        told->scrollLayerScrollingStarted(this);
    }
  }
  if (state_ == 1) {
    float x = -static_cast<float>(currentScreen_) * pageStep() + (l.x - startSwipe_);
    const std::int32_t page = pageNumberForPosition(CGPoint{x, 0});
    // The part past an end page is scaled by margin over window: with a window of 400 and a margin
    // of 100, 80 points past the first page become 20. The initial margin equals the window's
    // width and so leaves the drag as it is.
    const float past = x - positionForPageWithNumber(page).x;
    const float window = windowWidth();
    if (window > 0 && ((page == 0 && past > 0) || (page == totalScreens() - 1 && past < 0))) {
      x -= past - past * marginOffset_ / window;
    }
    setPosition(CGPoint{x, 0});
  }
}

void VxScrollLayer::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_) return;
  scrollTouch_ = nullptr;
  const float dx = touch->locationInGL().x - startSwipe_;
  std::int32_t target = currentScreen_;
  if (std::fabs(dx) >= minimumTouchLengthToChangePage_) {
    target = pageNumberForPosition(position());
    // A long enough slide that is still nearest its own page turns one page: with a step of 400,
    // 120 points left from page 1 gives x = -520, nearest page 1, so the target becomes 2.
    if (target == currentScreen_) {
      if (dx < 0 && target < totalScreens() - 1) {
        ++target;
      } else if (dx > 0 && target > 0) {
        --target;
      }
    }
  }
  moveToPage(target);
}

void VxScrollLayer::vxTouchCancelled(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_) return;
  scrollTouch_ = nullptr;
  selectPage(currentScreen_);
}

void VxScrollLayer::visit() {
  VxLayer::visit();
  // A hidden pager shows no dots either.
  if (!visible() || !showPagesIndicator_ || layers_.empty()) return;
  const std::size_t count = layers_.size();
  std::vector<CGPoint> dots(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Dots stand three sizes apart, centred on the position: three of size 6 about x = 240 fall at
    // 222, 240 and 258.
    dots[i] = CGPoint{
        pagesIndicatorPosition_.x +
            pagesIndicatorSize_ * 3.0f * (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f),
        pagesIndicatorPosition_.y};
  }
  vxGLStateSetBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  vxPrimSetDotSize(pagesIndicatorSize_);
  const _vxColor4B normal = pagesIndicatorNormalColor_;
  vxPrimSetColorB(normal.r, normal.g, normal.b, normal.a);
  vxPrimDots(dots.data(), static_cast<unsigned int>(count));
  if (currentScreen_ >= 0 && static_cast<std::size_t>(currentScreen_) < count) {
    const _vxColor4B selected = pagesIndicatorSelectedColor_;
    vxPrimSetColorB(selected.r, selected.g, selected.b, selected.a);
    vxPrimDot(dots[static_cast<std::size_t>(currentScreen_)]);
  }
  vxPrimSetDotSize(1);
}
