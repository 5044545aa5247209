/*
 * Places one tagged child inside a window and clips what is drawn there. Nothing about the scroll
 * state is stored: the methods look the content up by its tag and read its position and size
 * afresh, so a content that has been resized or moved is handled on the next call. getBasePoint
 * computes the resting place; updateContent jumps to it and revisionSwipe animates to it.
 */
#include "ui/ClipLayer.h"

#include <cmath>

#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/render/VxScissorStack.h"

namespace gameui {

Ref<ClipLayer> ClipLayer::node() { return makeNode<ClipLayer>(); }

void ClipLayer::addContent(const Ref<VxNode>& node) {
  if (!node) return;
  // The old children go first, so the tag lookup can find only the new node.
  removeAllChildrenWithCleanup(true);
  addChild(node, kContentZ, kContentTag);
  updateContent();
}

VxNode* ClipLayer::getContent() const { return getChildByTag(kContentTag); }

CGPoint ClipLayer::getContentPosition() const {
  VxNode* content = getContent();
  return content ? content->position() : CGPoint{0, 0};
}

CGPoint ClipLayer::getBasePoint() const {
  VxNode* content = getContent();
  if (!content) return CGPoint{0, 0};
  const CGPoint p = content->position();
  const CGSize c = content->contentSize();
  const CGSize v = viewSize();
  CGPoint base = p;
  // Content larger than the view may rest between view size minus content size and 0. With a view
  // of 100 and content of 300 that is -200 to 0, so x 30 becomes 0 and x -250 becomes -200.
  if (p.x > 0) {
    base.x = 0;
  } else if (p.x < v.width - c.width) {
    base.x = v.width - c.width;
  }
  if (p.y > 0) {
    base.y = 0;
  } else if (p.y < v.height - c.height) {
    base.y = v.height - c.height;
  }
  // For content smaller than the view the range above is inverted, so these two lines replace its
  // result on that axis.
  if (c.width < v.width) base.x = (v.width - c.width) * 0.5f;
  if (c.height < v.height) base.y = aligning_ == 1 ? v.height - c.height : (v.height - c.height) * 0.5f;
  return base;
}

void ClipLayer::updateContent() {
  if (VxNode* content = getContent()) content->setPosition(getBasePoint());
}

void ClipLayer::updateContentPosition(CGPoint point) {
  VxNode* content = getContent();
  if (!content) return;
  const CGSize c = content->contentSize();
  const CGSize v = viewSize();
  if (c.width <= v.width) point.x = (v.width - c.width) * 0.5f;
  if (c.height <= v.height) point.y = aligning_ == 1 ? v.height - c.height : (v.height - c.height) * 0.5f;
  content->setPosition(point);
}

void ClipLayer::setContentToTop() { setContentToTop(0); }

void ClipLayer::setContentToTop(float offset) {
  VxNode* content = getContent();
  if (!content) return;
  // A view 200 high with content 500 high and no offset gives y -300, which brings the two top
  // edges together.
  content->setPosition(CGPoint{0, offset + viewSize().height - content->contentSize().height});
}

void ClipLayer::setContentToBottom() {
  VxNode* content = getContent();
  if (!content) return;
  const CGSize c = content->contentSize();
  const CGSize v = viewSize();
  content->setPosition(CGPoint{c.width < v.width ? (v.width - c.width) / 2 : 0,
                               c.height < v.height ? (v.height - c.height) / 2 : 0});
}

void ClipLayer::stopSwipe() {
  // Ends every action running on the content, not just its moves.
  if (VxNode* content = getContent()) content->stopAllActions();
}

void ClipLayer::revisionSwipe() {
  VxNode* content = getContent();
  if (!content) return;
  // The target is computed once, when the return starts; a change of size during that second does
  // not alter it.
  content->runAction(
      VxEaseElasticOut::actionWithAction(VxMoveTo::actionWithDuration(1.0f, getBasePoint()), 0.8f));
}

void ClipLayer::visit() {
  if (!visible()) return;
  // The rectangle in whole points of the window; the stack turns it into
  // pixels and intersects it with the clip in force.
  // Both corners through the parents, so that a scaled window (one shrunk
  // onto a small screen) clips to what it shows.
  const CGSize size = contentSize();
  const CGPoint at = position();
  const CGPoint corner = parent() ? parent()->convertToWorldSpace(at) : at;
  const CGPoint far = parent() ? parent()->convertToWorldSpace(CGPoint{at.x + size.width, at.y + size.height})
                               : CGPoint{at.x + size.width, at.y + size.height};
  // Origin and size are cut separately: corners at 10.6 and 110.4 give an origin of 10 and a width
  // of 99.
  const CGRect rect{{std::trunc(corner.x), std::trunc(corner.y)},
                    {std::trunc(far.x - corner.x), std::trunc(far.y - corner.y)}};
  // Push and pop must stay paired around the drawing, or the clip would leak into whatever is
  // drawn next.
  VxScissorStack::push(rect);
  VxLayerColor::visit();
  VxScissorStack::pop();
}

}  // namespace gameui
