#pragma once
// Boxes of nodes in world points, for the tests that check where windows and
// their parts land on the screen.

#include <algorithm>
#include <cmath>

#include "engine/core/VxNode.h"

namespace vxtest {

// A node's box in world points. Its corners are sorted, so the box is right
// for a flipped or negatively scaled node too.
inline CGRect worldBox(VxNode* node) {
  const CGSize size = node->contentSize();
  const CGPoint a = node->convertToWorldSpace(CGPoint{0, 0});
  const CGPoint b = node->convertToWorldSpace(CGPoint{size.width, size.height});
  return CGRect{CGPoint{std::min(a.x, b.x), std::min(a.y, b.y)},
                CGSize{std::fabs(b.x - a.x), std::fabs(b.y - a.y)}};
}

// Whether two boxes share any area.
inline bool overlap(const CGRect& a, const CGRect& b) {
  return a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width &&
         a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
}

}  // namespace vxtest
