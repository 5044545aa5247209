/*
 * Sets a list cell's starting flags and derives its frame from position, size and anchor.
 */
#include "ui/VxListItem.h"

Ref<VxListItem> VxListItem::node() { return makeNode<VxListItem>(); }

bool VxListItem::init() {
  if (!VxNode::init()) return false;
  isEnabled_ = true;
  isSelected_ = false;
  return true;
}

// Position (100, 50), size 80 x 40 and anchor (0.5, 0.5) give the origin (60, 30).
CGRect VxListItem::rect() const {
  const CGSize size = contentSize();
  const CGPoint anchor = anchorPoint();
  return CGRect{{position().x - size.width * anchor.x, position().y - size.height * anchor.y}, size};
}
