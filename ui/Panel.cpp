/*
 * Scrolls a layer inside a clipped rectangle by dragging, with snapping to pages or a short glide
 * on release and a bar that follows. The layer's y is the state everything else derives from: the
 * page index, the bar's position and the limits are computed from it and the two heights. onEnter
 * prepares the clip, the view rectangle and the page distance before initScroll uses them. A touch
 * then runs from began, which stops running moves, through moved, which shifts layer and bar
 * together, to ended, which starts the closing move.
 */
#include "ui/Panel.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/core/VxTouch.h"

namespace gameui {

namespace {

// A piece of the bar whose image did not load counts as zero in size, so the layout of the others
// still works.
CGSize sizeOf(const VxNode* node) { return node ? node->contentSize() : CGSize{}; }

Ref<VxAction> easedMove(float seconds, CGPoint to, float rate) {
  return VxEaseOut::actionWithAction(VxMoveTo::actionWithDuration(seconds, to), rate);
}

// The finger's vertical step in the view's coordinates (y downward).
float stepOf(const VxTouch* touch) { return touch->locationInView().y - touch->previousLocationInView().y; }

}  // namespace

bool Panel::init() {
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0})) return false;
  setTouchMode(kVxTouchModeSingleTouch);
  setTouchPriority(kTouchPriority);
  setTouchSwallow(true);
  setTouchEnabled(true);
  return true;
}

void Panel::buildBar() {
  scrollTop_ = VxSprite::spriteWithFile(kBarEndImage);
  scrollMiddle_ = VxSprite::spriteWithFile(kBarMiddleImage);
  scrollBottom_ = VxSprite::spriteWithFile(kBarEndImage);
  scrollSprite_ = VxNode::makeNode<VxSprite>();
  // The bar hangs from its top edge, which is the point convertFromLayerPoint computes.
  scrollSprite_->setAnchorPoint(CGPoint{0.5f, 1});
  if (scrollTop_) {
    scrollTop_->setAnchorPoint(CGPoint{0.5f, 1});
    scrollSprite_->addChild(scrollTop_);
  }
  if (scrollMiddle_) {
    scrollMiddle_->setAnchorPoint(CGPoint{0.5f, 0});
    scrollSprite_->addChild(scrollMiddle_);
  }
  if (scrollBottom_) {
    scrollBottom_->setFlipY(true);
    scrollBottom_->setAnchorPoint(CGPoint{0.5f, 0});
    scrollSprite_->addChild(scrollBottom_);
  }
  addChild(scrollSprite_, kBarZ);
}

void Panel::onEnter() {
  VxLayerColor::onEnter();
  const CGSize size = contentSize();
  // One clip for the panel's life: entering again does not stack another.
  if (!contentLayer_) {
    contentLayer_ = ContentLayer::node();
    addChild(contentLayer_);
  }
  contentLayer_->setContentSize(size);
  viewRect_ = CGRect{{0, 0}, size};
  // Both corners through the parents, so that a scaled window (one shrunk
  // onto a small screen) clips to what it shows.
  const CGPoint at = position();
  const CGPoint world = parent() ? parent()->convertToWorldSpace(at) : at;
  const CGPoint far = parent() ? parent()->convertToWorldSpace(CGPoint{at.x + size.width, at.y + size.height})
                               : CGPoint{at.x + size.width, at.y + size.height};
  // The near corner moves in by 1 while the far one stays: a panel from 100 to 400 clips from 101
  // over a length of 299.
  contentLayer_->setViewRect(CGRect{{world.x + 1, world.y + 1}, {far.x - world.x - 1, far.y - world.y - 1}});
  currentPage_ = 0;
  pageVelocity_ = kPageVelocity;
  pageDuration_ = kPageDuration;
  pageDistance_ = size.height;
  if (layer_ && !layer_->parent()) contentLayer_->addChild(layer_);
  if (!scrollSprite_) buildBar();
  initScroll();
  // Each entry turns paging on, so an owner that wants free scrolling has to switch it off after
  // the panel has entered.
  isScrollPage_ = true;
  if (touchType_ == 0) touchType_ = 3;
}

void Panel::onExit() { VxLayerColor::onExit(); }

float Panel::layerHeight() const { return sizeOf(layer_.get()).height; }

// Works for both cases. A panel of 300 with a layer of 900 gives other = -600 and a range of -600
// to 0; with a layer of 200, other is 100 and the range is 0 to 100.
float Panel::boundedY(float y) const {
  const float other = contentSize().height - layerHeight();
  return std::max(std::min(y, std::max(0.0f, other)), std::min(0.0f, other));
}

void Panel::initScroll() {
  if (scrollSprite_) scrollSprite_->setVisible(false);
  if (!layer_) {
    pageCount_ = 0;
    return;
  }
  const float panelHeight = contentSize().height;
  const float height = layerHeight();
  layer_->setPosition(CGPoint{0, panelHeight - height});
  // Only whole pages count: a layer of 700 in a panel of 300 has 2, and one lower than the panel
  // has 0.
  pageCount_ = pageDistance_ > 0 ? static_cast<std::int32_t>(height / pageDistance_) : 0;
  if (!(height > panelHeight) || !scrollSprite_) return;
  scrollSprite_->setVisible(true);
  scrollOrginPoint_ =
      CGPoint{viewRect_.origin.x + viewRect_.size.width, viewRect_.origin.y + viewRect_.size.height};
  const CGSize top = sizeOf(scrollTop_.get());
  const CGSize middle = sizeOf(scrollMiddle_.get());
  const CGSize bottom = sizeOf(scrollBottom_.get());
  const float travel = viewRect_.size.height - top.height - bottom.height;
  // The middle piece takes the share of the track that the panel shows of the layer. With a track
  // of 280, a panel of 300 and a layer of 900 it is about 93 long, which leaves about 187 to
  // travel.
  scrollContentHeight_ = travel * panelHeight / height;
  scrollRange_ = travel - scrollContentHeight_;
  if (scrollMiddle_ && middle.height > 0) scrollMiddle_->setScaleY(scrollContentHeight_ / middle.height);
  const float barHeight = 2 * top.height + scrollContentHeight_;
  scrollSprite_->setContentSize(CGSize{top.width, barHeight});
  if (scrollTop_) scrollTop_->setPosition(CGPoint{top.width / 2, barHeight});
  if (scrollMiddle_) scrollMiddle_->setPosition(CGPoint{top.width / 2, bottom.height});
  if (scrollBottom_) scrollBottom_->setPosition(CGPoint{top.width / 2, 0});
  updateScroll();
}

void Panel::updateScroll() {
  if (scrollSprite_ && layer_) scrollSprite_->setPosition(convertFromLayerPoint(layer_->position()));
}

CGPoint Panel::convertFromLayerPoint(CGPoint layerPoint) const {
  const float span = contentSize().height - layerHeight();
  // With a span of -600, a layer at -600 (its top showing) puts the bar at the top of its track,
  // and a layer at 0 puts it scrollRange_ lower. Equal heights give a span of 0, which must not be
  // divided by.
  const float y =
      span != 0 ? scrollOrginPoint_.y - (1 - layerPoint.y / span) * scrollRange_ : scrollOrginPoint_.y;
  return CGPoint{scrollOrginPoint_.x, y};
}

std::int32_t Panel::getNextPageIndex(bool up) const {
  const float height = contentSize().height;
  const float y = layer_ ? layer_->position().y : 0;
  // Pages lie at 0, -height, -2 * height and so on. At -450 with a height of 300 the floor gives
  // 1, which is already the page towards the bottom; the other direction needs 2.
  auto page = height > 0 ? static_cast<std::int32_t>(std::floor(std::fabs(y) / height)) : 0;
  if (!up) {
    page += 1;
  } else if (y == 0) {
    page -= 1;
  }
  // The outer max comes last so that a count of 0, whose upper limit is -1, still answers 0.
  return std::max(0, std::min(page, pageCount_ - 1));
}

std::int32_t Panel::getNextPageIndex() const {
  const float height = contentSize().height;
  const float y = layer_ ? layer_->position().y : 0;
  const auto page = height > 0 ? static_cast<std::int32_t>(std::floor(std::fabs(y) / height + 0.5f)) : 0;
  // Kept to the pages there are, so that the layer never goes past its end.
  return std::max(0, std::min(page, pageCount_ - 1));
}

void Panel::moveToPageIndex(std::int32_t index) {
  if (!layer_) return;
  const float height = contentSize().height;
  const CGPoint at = layer_->position();
  const CGPoint to{at.x, -static_cast<float>(index) * height};
  // A move of at most half a page takes half the time.
  const float seconds = std::fabs(at.y - to.y) <= height / 2 ? pageDuration_ / 2 : pageDuration_;
  layer_->runAction(easedMove(seconds, to, 1));
  // The bar gets the same duration and rate as the layer, so the two stay in step and arrive
  // together.
  if (scrollSprite_) scrollSprite_->runAction(easedMove(seconds, convertFromLayerPoint(to), 1));
}

bool Panel::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  if (!touch) return false;
  if (touchType_ == 1 || touchType_ == 2) {
    if (Ref<VxLayer> owner = touchLayer_.lock()) owner->vxTouchBegan(touch, event);
  }
  isScroll_ = false;
  const CGPoint p = convertTouchToNodeSpace(touch);
  const CGRect& r = viewRect_;
  if (!(p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y &&
        p.y < r.origin.y + r.size.height)) {
    return false;
  }
  // Stops a snap or glide still running, which would otherwise go on setting the position against
  // the finger.
  if (layer_) layer_->stopAllActions();
  if (scrollSprite_) scrollSprite_->stopAllActions();
  return true;
}

void Panel::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return;
  if (layer_) {
    const CGPoint at = layer_->position();
    // The step counts downward and the layer's y upward, hence the minus: a finger moving up by 5
    // has a step of -5 and lifts the layer by 5.
    layer_->setPosition(CGPoint{at.x, boundedY(at.y - stepOf(touch))});
    updateScroll();
  }
  isScroll_ = true;
}

void Panel::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  if (!touch) return;
  // Keeps the panel alive to the end of this method, even if the owner's handler lets go of it.
  Ref<Panel> self(this);
  const float dy = stepOf(touch);
  if (layer_) {
    const CGPoint at = layer_->position();
    const float height = contentSize().height;
    if (isScrollPage_) {
      currentPage_ = height > 0 ? static_cast<std::int32_t>(std::floor(std::fabs(at.y) / height)) : 0;
      // Only the last step of the finger decides: more than pageVelocity_ turns in its direction,
      // anything slower snaps to the nearest page.
      moveToPageIndex(std::fabs(dy) > pageVelocity_ ? getNextPageIndex(dy < 0) : getNextPageIndex());
    } else {
      // The glide adds a fifth of the last step: a step of -50 carries the layer 10 further up,
      // within the limits.
      const CGPoint to{at.x, boundedY(at.y - 0.2f * dy)};
      layer_->runAction(easedMove(kGlideSeconds, to, 2));
      if (scrollSprite_) scrollSprite_->runAction(easedMove(kGlideSeconds, convertFromLayerPoint(to), 2));
    }
  }
  // isScroll_ is cleared at the beginning of a touch and set by any movement, so only a touch that
  // never moved is passed on as a tap.
  if (!isScroll_ && (touchType_ == 2 || touchType_ == 3)) {
    if (Ref<VxLayer> owner = touchLayer_.lock()) owner->vxTouchEnded(touch, event);
  }
}

}  // namespace gameui
