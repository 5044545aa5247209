/*
 * Moves one content node inside a clipped rectangle, following the finger and then snapping to a
 * page or gliding on. setContentLayer takes the node, counts its pages and shows the start;
 * touches then shift the content, and a release picks the place it is sent to. The bar of a
 * vertical panel has no state of its own to scroll: its place is derived from the content's
 * position, so code that moves the content must update the bar as well. Leaving the stage drops
 * the content, which has to be set again afterwards.
 */
#include "ui/ScrollPanel.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxTouch.h"
#include "engine/input/VxLayer.h"
#include "engine/render/VxScissorStack.h"

namespace gameui {

namespace {

// The nearest integer, a half going up.
std::int32_t nearest(float v) { return static_cast<std::int32_t>(std::floor(v + 0.5f)); }

// A part page counts as a whole one: 250 over pages of 100 gives 3. The negated tests also turn a
// NaN into 0 pages.
std::int32_t pagesFor(float extent, float page) {
  if (!(page > 0) || !(extent > 0)) return 0;
  return static_cast<std::int32_t>(std::ceil(extent / page));
}

CGSize partSize(const VxNode* node) { return node ? node->contentSize() : CGSize{}; }

Ref<VxAction> easedMove(CGPoint to) {
  return VxEaseOut::actionWithAction(VxMoveTo::actionWithDuration(ScrollPanel::kMoveSeconds, to), 1.0f);
}

}  // namespace

Ref<ScrollPanel> ScrollPanel::create(ScrollPanelDelegate* delegate, std::int32_t direction, CGSize size) {
  return create(delegate, direction, size, kDefaultPriority, true, kDragType);
}

Ref<ScrollPanel> ScrollPanel::create(ScrollPanelDelegate* delegate, std::int32_t direction, CGSize size,
                                     std::int32_t priority) {
  return create(delegate, direction, size, priority, true, kDragType);
}

Ref<ScrollPanel> ScrollPanel::create(ScrollPanelDelegate* delegate, std::int32_t direction, CGSize size,
                                     std::int32_t priority, bool isScrollPage, std::int32_t type) {
  auto panel = make<ScrollPanel>();
  // The paging flag comes before the priority here but after it in create; a bool and an integer
  // convert silently, so a swap would still compile.
  return panel->initWithDelegate(delegate, direction, size, isScrollPage, priority, type) ? panel : nullptr;
}

bool ScrollPanel::initWithDelegate(ScrollPanelDelegate* delegate, std::int32_t direction, CGSize size,
                                   bool isScrollPage, std::int32_t priority, std::int32_t type) {
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0}, size.width, size.height)) return false;
  setDelegate(delegate);
  scrollPanelDir_ = direction;
  scrollPanelType_ = type;
  scrollPanelPriority_ = priority;
  isScrollPage_ = isScrollPage;
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(priority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  return true;
}

ScrollPanelDelegate* ScrollPanel::delegate() const {
  return dynamic_cast<ScrollPanelDelegate*>(delegate_.lock().get());
}

void ScrollPanel::setDelegate(ScrollPanelDelegate* delegate) {
  // A cast across from the interface to the object base: a delegate that is no platform object
  // becomes null and counts as none.
  delegate_ = dynamic_cast<platform::Object*>(delegate);
}

CGSize ScrollPanel::contentExtent() const { return partSize(contentLayer()); }

void ScrollPanel::setContentLayer(const Ref<VxNode>& layer) {
  if (!layer) return;
  content_ = layer;
  // The panel refers to the content weakly, so being its child is what keeps the layer alive.
  if (layer->parent() != this) addChild(layer);
  const CGSize panel = contentSize();
  const CGSize content = layer->contentSize();
  if (isScrollPage_) {
    pageCount_ = vertical() ? pagesFor(content.height, panel.height) : pagesFor(content.width, panel.width);
  }
  if (vertical()) {
    initScroll();
    resetScroll();
  }
  showFirstPanel();
}

void ScrollPanel::removeContentLayer() {
  if (Ref<VxNode> content = content_.lock()) content->removeFromParentAndCleanup(true);
  content_.reset();
  // Dropping the bar makes the next initScroll build a new one.
  if (vScrollSprite_) vScrollSprite_->removeFromParentAndCleanup(true);
  vScrollSprite_ = nullptr;
  hScrollSprite_ = nullptr;
}

void ScrollPanel::onEnter() {
  VxLayerColor::onEnter();
  currentPageIndex_ = 0;
  initScroll();
  if (!vertical()) {
    // A horizontal panel takes touches on, and clips to, its own rectangle.
    if (scrollRect_.size.width <= 0 || scrollRect_.size.height <= 0) {
      // Only an empty rectangle is filled in, so one given through setScrollRect before entry
      // stays.
      scrollRect_ = CGRect{{0, 0}, contentSize()};
    }
  }
  // Both corners through the parents, so that a scaled window (one shrunk
  // onto a small screen) clips to what it shows.
  const CGRect local = vertical() ? scrollRect_ : CGRect{{0, 0}, contentSize()};
  const CGPoint at = position();
  const auto world = [&](float x, float y) {
    const CGPoint p{at.x + x, at.y + y};
    return parent() ? parent()->convertToWorldSpace(p) : p;
  };
  const CGPoint a = world(local.origin.x, local.origin.y);
  const CGPoint b = world(local.origin.x + local.size.width, local.origin.y + local.size.height);
  // Computed on entry only. Under a parent scaled by 0.5, a panel 200 wide gets a clip 100 wide.
  cutRect_ = CGRect{a, {b.x - a.x, b.y - a.y}};
}

void ScrollPanel::onExit() {
  // Keeps the panel alive to the end of the method, should removing the content release the last
  // other reference.
  Ref<ScrollPanel> self(this);
  removeContentLayer();
  VxLayerColor::onExit();
}

void ScrollPanel::visit() {
  if (!visible()) return;
  // Each push needs its pop, which is why an invisible panel returns before this.
  VxScissorStack::push(cutRect_);
  VxLayerColor::visit();
  VxScissorStack::pop();
}

void ScrollPanel::initScroll() {
  if (!vertical()) {
    // This layer is never added to the panel; it marks the horizontal axis as set up, and
    // vxTouchBegan refuses touches without it.
    hScrollSprite_ = VxLayer::node();
    return;
  }
  if (vScrollSprite_) return;
  scrollTop_ = VxSprite::spriteWithFile(kBarEndImage);
  scrollMiddle_ = VxSprite::spriteWithFile(kBarMiddleImage);
  scrollBottom_ = VxSprite::spriteWithFile(kBarEndImage);
  vScrollSprite_ = VxNode::makeNode<VxSprite>();
  // Anchored at its top centre, so the bar's position is that of its upper end.
  vScrollSprite_->setAnchorPoint(CGPoint{0.5f, 1});
  // Hidden until resetScroll finds content higher than the panel.
  vScrollSprite_->setVisible(false);
  if (scrollTop_) {
    scrollTop_->setAnchorPoint(CGPoint{0.5f, 1});
    vScrollSprite_->addChild(scrollTop_);
  }
  if (scrollMiddle_) {
    scrollMiddle_->setAnchorPoint(CGPoint{0.5f, 0});
    vScrollSprite_->addChild(scrollMiddle_);
  }
  if (scrollBottom_) {
    // Both ends use the same picture; the lower one is turned over.
    scrollBottom_->setFlipY(true);
    scrollBottom_->setAnchorPoint(CGPoint{0.5f, 0});
    vScrollSprite_->addChild(scrollBottom_);
  }
  addChild(vScrollSprite_, kBarZ);
  const CGSize panel = contentSize();
  // Widened by half the bar, which straddles the panel's right edge. With a panel 200 wide and an
  // end picture 10 wide, the area is 205 wide and resetScroll centres the bar at 205 - 5 = 200.
  scrollRect_ = CGRect{{0, 0}, {panel.width + partSize(scrollTop_.get()).width / 2, panel.height}};
}

void ScrollPanel::resetScroll() {
  if (!vertical() || !vScrollSprite_) return;
  const CGSize panel = contentSize();
  const CGSize content = contentExtent();
  pageCount_ = pagesFor(content.height, panel.height);
  vScrollSprite_->setVisible(content.height > panel.height);
  const CGSize top = partSize(scrollTop_.get());
  const CGSize middle = partSize(scrollMiddle_.get());
  const CGSize bottom = partSize(scrollBottom_.get());
  scrollOrginPoint_ = CGPoint{scrollRect_.origin.x + scrollRect_.size.width - top.width / 2,
                              scrollRect_.origin.y + scrollRect_.size.height};
  const float travel = scrollRect_.size.height - top.height - bottom.height;
  // The middle piece takes the share of the travel that the panel shows of the content. With a
  // panel of 300, content of 900 and ends of 10, the travel is 280, the middle about 93.3 and the
  // range left to move about 186.7.
  scrollContentHeight_ = content.height > 0 ? travel * panel.height / content.height : 0;
  scrollRange_ = travel - scrollContentHeight_;
  if (scrollMiddle_ && middle.height > 0) scrollMiddle_->setScaleY(scrollContentHeight_ / middle.height);
  const float barHeight = 2 * top.height + scrollContentHeight_;
  vScrollSprite_->setContentSize(CGSize{top.width, barHeight});
  if (scrollTop_) scrollTop_->setPosition(CGPoint{top.width / 2, barHeight});
  if (scrollMiddle_) scrollMiddle_->setPosition(CGPoint{top.width / 2, bottom.height});
  if (scrollBottom_) scrollBottom_->setPosition(CGPoint{top.width / 2, 0});
  updateScroll();
  showFirstPanel();
}

void ScrollPanel::updateScroll() {
  if (!vertical() || !vScrollSprite_) return;
  VxNode* content = contentLayer();
  if (!content) return;
  vScrollSprite_->setPosition(convertFromLayerPoint(content->position()));
}

CGPoint ScrollPanel::convertFromLayerPoint(CGPoint layerPoint) const {
  // Maps the content's position linearly to the bar's. With a panel of 300 and content of 900 the
  // span is -600: y = -600 shows the content's top and puts the bar at the top, -300 puts it
  // halfway down, and 0 at the end of its range.
  const float span = contentSize().height - contentExtent().height;
  const float top = scrollOrginPoint_.y;
  // Content as high as the panel has nowhere to go: the bar stays on top.
  float y = span != 0 ? top - (1 - layerPoint.y / span) * scrollRange_ : top;
  // The range is negative when the content is shorter than the panel, so the bounds are put in
  // order first.
  const float low = std::min(top - scrollRange_, top);
  const float high = std::max(top - scrollRange_, top);
  y = std::min(std::max(y, low), high);
  return CGPoint{scrollOrginPoint_.x, y};
}

CGPoint ScrollPanel::getPointWithPageIndex(std::int32_t index, CGPoint current) const {
  const CGSize panel = contentSize();
  if (!vertical()) return CGPoint{-static_cast<float>(index) * panel.width, current.y};
  // With 3 pages of 300, page 0 lies at y = -600 and page 2 at 0: y rises as the pages go down.
  return CGPoint{current.x, panel.height * static_cast<float>(index - pageCount_ + 1)};
}

std::int32_t ScrollPanel::getTargetPageIndex() const {
  const VxNode* content = contentLayer();
  const CGPoint at = content ? content->position() : CGPoint{};
  const CGSize panel = contentSize();
  std::int32_t page = 0;
  if (!vertical()) {
    page = panel.width > 0 ? nearest(std::fabs(at.x / panel.width)) : 0;
  } else if (at.y > 0) {
    page = pageCount_ - 1;
  } else {
    // The inverse of getPointWithPageIndex: with 3 pages of 300, y = -290 rounds to 1 and gives
    // page 3 - 1 - 1 = 1. A y above 0 is past the content's bottom, hence the last page.
    page = pageCount_ - (panel.height > 0 ? nearest(std::fabs(at.y / panel.height)) : 0) - 1;
  }
  // The outer max wins when there are no pages: the upper bound is then -1, and the result 0.
  return std::max(0, std::min(page, pageCount_ - 1));
}

std::int32_t ScrollPanel::getTargetPageIndex(bool forward) const {
  // Counts from the page nearest to where the content is now, not from currentPageIndex_.
  const std::int32_t page = getTargetPageIndex() + (forward ? 1 : -1);
  return std::max(0, std::min(page, pageCount_ - 1));
}

void ScrollPanel::moveToPosition(CGPoint to) {
  VxNode* content = contentLayer();
  if (!content) return;
  content->runAction(easedMove(to));
  // Both moves share duration and easing, and the mapping is linear within the content's bounds,
  // so the bar keeps step with the content.
  if (vertical() && vScrollSprite_) vScrollSprite_->runAction(easedMove(convertFromLayerPoint(to)));
}

void ScrollPanel::moveToPageIndex(std::int32_t index) {
  VxNode* content = contentLayer();
  if (!content) return;
  moveToPosition(getPointWithPageIndex(index, content->position()));
}

void ScrollPanel::showWithPageIndex(std::int32_t index) {
  if (!isScrollPage_ || index < 0 || index >= pageCount_) return;
  VxNode* content = contentLayer();
  if (!content) return;
  content->setPosition(getPointWithPageIndex(index, content->position()));
  updateScroll();
  currentPageIndex_ = index;
}

void ScrollPanel::showFirstPanel() {
  if (isScrollPage_) {
    showWithPageIndex(0);
  } else if (vertical()) {
    if (VxNode* content = contentLayer()) {
      // Lines up the two tops: a panel of 300 with content of 900 gives y = -600.
      content->setPosition(CGPoint{0, contentSize().height - content->contentSize().height});
      updateScroll();
    }
  }
}

CGPoint ScrollPanel::boundConentLayerPosition(CGPoint at, CGPoint offset) const {
  const CGSize panel = contentSize();
  const CGSize content = contentExtent();
  const auto pages = static_cast<float>(pageCount_);
  if (vertical()) {
    // View coordinates run downwards and node coordinates upwards, hence the minus: a finger step
    // of -5 raises the content by 5.
    float y = at.y - offset.y;
    if (isScrollPage_) {
      // Leaves one page of slack at either end: 3 pages of 300 rest between -600 and 0 but may be
      // dragged from -900 to 300. The release brings them back.
      y = std::min(std::max(y, -pages * panel.height), panel.height);
    } else {
      // Content shorter than the panel keeps its top at the panel's top.
      y = std::max(std::min(y, 0.0f), panel.height - content.height);
    }
    return CGPoint{at.x, y};
  }
  const float x = std::min(std::max(at.x + offset.x, -pages * panel.width), panel.width);
  return CGPoint{x, at.y};
}

void ScrollPanel::checkContentLayerWithOffsetPosition(CGPoint offset) {
  VxNode* content = contentLayer();
  if (!content) return;
  if (isScrollPage_) {
    const float v = vertical() ? offset.y : offset.x;
    // A negative step, finger up or left, goes to the next page. A last step of -3 turns a page;
    // one of 1 settles on the nearest.
    moveToPageIndex(std::fabs(v) >= kFlickPoints ? getTargetPageIndex(v < 0) : getTargetPageIndex());
  } else {
    // Applies the last step once more, so a step of 8 points glides 8 further unless a bound stops
    // it.
    moveToPosition(boundConentLayerPosition(content->position(), offset));
  }
}

void ScrollPanel::scrollDoneCallback() {
  // Held across the call, so the delegate cannot be destroyed while it is being told.
  Ref<platform::Object> held = delegate_.lock();
  if (auto* told = dynamic_cast<ScrollPanelDelegate*>(held.get())) told->scrollDoneCallback(this);
}

CGPoint ScrollPanel::stepOf(const VxTouch* touch) {
  const CGPoint now = touch->locationInView();
  const CGPoint before = touch->previousLocationInView();
  return CGPoint{now.x - before.x, now.y - before.y};
}

bool ScrollPanel::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  if (!touch) return false;
  if (vertical() ? !vScrollSprite_ : !hScrollSprite_) return false;
  const CGPoint p = convertTouchToNodeSpace(touch);
  const CGRect& r = scrollRect_;
  // The left and lower edges belong to the area, the right and upper ones do not.
  if (!(p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y &&
        p.y < r.origin.y + r.size.height)) {
    return false;
  }
  // Cleared here and set by the first move, which is how vxTouchEnded tells a tap from a drag.
  isMoved_ = false;
  VxNode* content = contentLayer();
  if (!content) return true;
  // Stops a glide at once, so that dragging goes on from where the content is, even if the
  // delegate then refuses the touch.
  content->stopAllActions();
  // The bar follows the finger from here, not a move still under way.
  if (vScrollSprite_) vScrollSprite_->stopAllActions();
  if (scrollPanelType_ == kDragType) {
    Ref<platform::Object> held = delegate_.lock();
    if (auto* asked = dynamic_cast<ScrollPanelDelegate*>(held.get()))
      return asked->vxSPTouchBegan(touch, event);
  }
  return true;
}

void ScrollPanel::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || scrollPanelType_ != kDragType) return;
  isMoved_ = true;
  VxNode* content = contentLayer();
  if (!content) return;
  content->setPosition(boundConentLayerPosition(content->position(), stepOf(touch)));
  updateScroll();
}

void ScrollPanel::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  if (!touch || scrollPanelType_ != kDragType) return;
  // Keeps the panel alive in case the delegate removes it during the call below.
  Ref<ScrollPanel> self(this);
  checkContentLayerWithOffsetPosition(stepOf(touch));
  if (!isMoved_) {
    Ref<platform::Object> held = delegate_.lock();
    if (auto* told = dynamic_cast<ScrollPanelDelegate*>(held.get())) told->vxSPTouchEnded(touch, event);
  }
}

}  // namespace gameui
