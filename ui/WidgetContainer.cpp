/*
 * Lays out child nodes in a column or row and keeps the container within reach of its parent while
 * it slides. The align methods set both the child positions and the container's own size, and the
 * sliding and overflow checks then compare that size with the parent's. Children are therefore
 * aligned before sliding gives useful limits.
 */
#include "ui/WidgetContainer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/support/VxArray.h"

namespace gameui {

namespace {

std::vector<VxNode*> childrenOf(const VxNode* node) {
  std::vector<VxNode*> found;
  const VxArray* children = node->children();
  if (!children) return found;
  for (std::uint32_t i = 0; i < children->count(); ++i) {
    if (auto* child = dynamic_cast<VxNode*>(children->objectAtIndex(i))) found.push_back(child);
  }
  return found;
}

// 0, 0.5 and 1 of `extent`; any other place is 0.
float placed(float relative, float extent) {
  if (relative == 0.5f) return extent / 2;
  if (relative == 1.0f) return extent;
  return 0;
}

}  // namespace

bool WidgetContainer::init() {
  if (!Widget::init()) return false;
  // Must follow Widget::init, which sets the centre anchor; the limits in slidToPosition count
  // from the lower-left corner.
  setAnchorPoint(CGPoint{0, 0});
  return true;
}

Widget* WidgetContainer::touchWidget(const VxTouch* touch) {
  for (VxNode* child : childrenOf(this)) {
    auto* widget = dynamic_cast<Widget*>(child);
    if (widget && widget->checkEvent(touch)) return widget;
  }
  return nullptr;
}

void WidgetContainer::resetStatus() {
  for (VxNode* child : childrenOf(this)) {
    if (auto* widget = dynamic_cast<Widget*>(child)) widget->resetStatus();
  }
}

void WidgetContainer::adjustPosition(CGPoint relative) {
  VxNode* up = parent();
  if (!up) return;
  layoutPt_ = relative;
  const CGSize outer = up->contentSize();
  const CGSize size = contentSize();
  // The spare space may be negative: a height of 300 in a parent of 200 at place 1 gives y = -100,
  // with the tops level.
  setPosition(
      CGPoint{placed(relative.x, outer.width - size.width), placed(relative.y, outer.height - size.height)});
}

void WidgetContainer::slidToPosition(CGPoint to) {
  VxNode* up = parent();
  if (!up) return;
  const CGSize outer = up->contentSize();
  const CGSize size = contentSize();
  const CGPoint at = position();
  float x = to.x;
  float y = to.y;
  // Only the limit in the direction of travel is applied, and an unchanged axis stays put. With
  // height 300 in a parent of 200, going up to 20 stops at 0 and going down to -150 stops at -100.
  if (y > at.y) {
    y = std::min(y, size.height > outer.height ? 0.0f : outer.height - size.height);
  } else if (y < at.y) {
    y = std::max(y, outer.height - size.height);
  }
  if (x > at.x) {
    x = std::min(x, size.width > outer.width ? 0.0f : outer.width - size.width);
  } else if (x < at.x) {
    x = std::max(x, size.width > outer.width ? outer.width - size.width : 0.0f);
  }
  setPosition(CGPoint{x, y});
}

bool WidgetContainer::checkHorizontally() {
  VxNode* up = parent();
  return up && contentSize().width > up->contentSize().width;
}

bool WidgetContainer::checkVertically() {
  VxNode* up = parent();
  return up && contentSize().height > up->contentSize().height;
}

void WidgetContainer::alignWidgetsVerticallyWithPadding(float gap) {
  const std::vector<VxNode*> children = childrenOf(this);
  // The stack is first laid downwards from 0, because its height is known only at the end, then
  // lifted by that height. With gap 4 and heights 20 and 30 the centres are -14 and -43, the
  // height is 62, and the final centres are 48 and 19.
  float y = -gap;
  float width = 0;
  for (VxNode* child : children) {
    const CGSize size = child->contentSize();
    width = std::max(width, size.width);
    child->setPosition(CGPoint{size.width / 2, y - size.height / 2});
    y -= size.height + gap;
  }
  const float height = std::fabs(y);
  setContentSize(CGSize{width, height});
  for (VxNode* child : children) {
    const CGPoint at = child->position();
    child->setPosition(CGPoint{at.x, at.y + height});
  }
}

void WidgetContainer::alignWidgetsHorizontallyWithPadding(float gap) {
  const std::vector<VxNode*> children = childrenOf(this);
  float tallest = 0;
  for (VxNode* child : children) tallest = std::max(tallest, child->contentSize().height);
  // With gap 4 and widths 20 and 30 the centres are x = 14 and 43 and the row is 62 wide; without
  // children the size is 0 by 0.
  float x = gap;
  for (VxNode* child : children) {
    const CGSize size = child->contentSize();
    child->setPosition(CGPoint{x + size.width / 2, tallest / 2});
    x += size.width + gap;
  }
  setContentSize(CGSize{children.empty() ? 0 : x, tallest});
}

}  // namespace gameui
