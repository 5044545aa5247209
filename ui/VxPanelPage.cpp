/*
 * Pages content sideways and shows a row of dots for the pages. createContent puts in a page
 * layer, which gets showPageNumber as its page callback, and entering the scene builds the dots.
 * The touch-down is handled by VxPanel, while moves and the end go to the page layer.
 */
#include "ui/VxPanelPage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/VxTouch.h"
#include "ui/PageDot.h"
#include "ui/uiDevice.h"

using gameui::ClipPageLayer;
using gameui::PageDot;

Ref<VxPanelPage> VxPanelPage::panelWithContent(const Ref<VxNode>& node, CGSize viewSize) {
  return panelWithContent(node, CGPoint{0, 0}, viewSize);
}

Ref<VxPanelPage> VxPanelPage::panelWithContent(const Ref<VxNode>& node, CGPoint viewPosition,
                                               CGSize viewSize) {
  auto panel = makeNode<VxPanelPage>();
  if (!panel) return nullptr;
  panel->setView(viewPosition, viewSize);
  panel->addContent(node);
  return panel;
}

void VxPanelPage::createContent() {
  auto layer = ClipPageLayer::node();
  if (!layer) return;
  layer->setPage_target(this);
  layer->setPage_call(VX_SEL(VxPanelPage::showPageNumber));
  // The same layer twice: content_ holds it for the base class, pageContent_ gives access to its
  // paging calls.
  pageContent_ = layer.get();
  content_ = layer;
  addChild(layer, kContentZ);
}

void VxPanelPage::onEnter() {
  VxPanel::onEnter();
  // One row only, however often the panel enters.
  removeChildByTag(kDotsTag, true);
  // The pages are counted here once per entry, so a page added later gets no dot from this code
  // until the panel enters again.
  auto dots = PageDot::node();
  if (!dots) return;
  addChild(dots, kDotsZ, kDotsTag);
  const bool pad = gameui::onPad();
  const float viewWidth = pageContent_ ? pageContent_->contentSize().width : 0;
  // No content has no pages (-1): no dots.
  dots->setDotCount(
      static_cast<std::uint32_t>(std::max(pageContent_ ? pageContent_->getPageCount(true) : 0, 0)));
  dots->setSize(viewWidth, pad ? 26 : 13);
  dots->setIndex(0);
  dots->setPosition(CGPoint{viewWidth * 0.5f, pad ? 20.0f : 10.0f});
}

void VxPanelPage::showPageNumber() {
  auto* dots = dynamic_cast<PageDot*>(getChildByTag(kDotsTag));
  // Before the first entry there are no dots, and a page callback then changes nothing.
  if (dots && pageContent_)
    dots->setIndex(static_cast<std::uint32_t>(pageContent_->getCurrentPageCount(true)));
}

void VxPanelPage::updateContentPosition(CGPoint point) {
  if (pageContent_) pageContent_->updateContentPositionWithPage(point);
  showPageNumber();
}

void VxPanelPage::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_) return;
  const Ref<VxPanelPage> self(this);
  const CGPoint l = glLocation(touch);
  if (state_ != 1 && (std::fabs(l.x - touchSwipe_.x) >= minimumTouchLengthToSlide_ ||
                      std::fabs(l.y - touchSwipe_.y) >= minimumTouchLengthToSlide_)) {
    beginDrag(touch, l);
  }
  if (state_ == 1 && pageContent_) {
    // Only x follows the finger: a drag anchored at x 200 and now at 150 asks for a place 50 to
    // the left of where the content was, at the same height.
    pageContent_->updateContentPositionWithPage(
        CGPoint{layerSwipe_.x + (l.x - touchSwipe_.x), layerSwipe_.y});
  }
}

void VxPanelPage::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || touch != scrollTouch_) return;
  scrollTouch_ = nullptr;
  const CGPoint l = glLocation(touch);
  // Measured from the drag's anchor once a drag has begun: with the anchor at x 200, an end at 260
  // passes 1 and an end at 150 passes 2. An end level with the anchor passes 2 as well.
  if (pageContent_) pageContent_->pageTurning(l.x > touchSwipe_.x ? 1 : 2);
}
