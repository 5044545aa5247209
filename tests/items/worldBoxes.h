#pragma once
// Boxes of nodes in world points, for the item windows' placement tests.

#include "engine/core/VxNode.h"

namespace vxtest {

// A node's box in world points.
inline CGRect worldBox(VxNode* node) {
  const CGSize size = node->contentSize();
  const CGPoint low = node->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint high = node->convertToWorldSpace(CGPoint{size.width, size.height});
  return CGRect{low, {high.x - low.x, high.y - low.y}};
}

// Whether two boxes share any area.
inline bool overlap(const CGRect& a, const CGRect& b) {
  return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
         a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

}  // namespace vxtest
