/*
 * Fills in path nodes and links them to their parents, deriving the turn count from the parent's
 * count at the moment of linking.
 */
#include "world/AStarNode.h"

Ref<AStarNode> AStarNode::nodeAtPoint(const CGPoint& point) {
  auto node = make<AStarNode>();
  node->initAtPoint(point);
  return node;
}

bool AStarNode::initAtPoint(const CGPoint& point) {
  point_ = point;
  x_ = static_cast<std::int32_t>(point.x);
  y_ = static_cast<std::int32_t>(point.y);
  cod_ = 0;
  return true;
}

void AStarNode::setParent(AStarNode* parent) {
  parent_ = Ref<AStarNode>(parent);
  if (parent == nullptr) return;
  cod_ = parent->cod_;
  if (const AStarNode* grand = parent->parent()) {
    // Going (0,0), (1,0), (1,1), the steps (1,0) and (0,1) differ, so the last node counts one
    // turn.
    const bool sameX = parent->point_.x - grand->point_.x == point_.x - parent->point_.x;
    const bool sameY = parent->point_.y - grand->point_.y == point_.y - parent->point_.y;
    if (!sameX || !sameY) ++cod_;
  }
}

// The mask keeps a negative y from overwriting the x half.
std::size_t AStarNode::hash() const {
  return static_cast<std::size_t>((static_cast<std::uint32_t>(x_) << 16) |
                                  (static_cast<std::uint32_t>(y_) & 0xFFFFu));
}

bool AStarNode::isEqual(const AStarNode* other) const { return other != nullptr && other->point_ == point_; }
