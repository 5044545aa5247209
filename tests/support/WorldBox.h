#pragma once
// Boxes of nodes in world points, for the tests that check where windows and
// their parts land on the screen.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/VxNode.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/Geometry.h"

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
inline bool overlap(const CGRect& a, const CGRect& b) { return platform::rectsOverlap(a, b); }

// The box in world points round every node under `node` (itself included)
// that `picks` takes, a hidden node's whole branch left out; empty when it
// takes none. `picks` is called with each shown node (e.g. the textured
// sprites, or any node with a size).
template <class Pick>
CGRect unitedWorldBox(VxNode* node, const Pick& picks) {
  float left = 1e9f, bottom = 1e9f, right = -1e9f, top = -1e9f;
  const auto walk = [&](const auto& self, VxNode* at) -> void {
    if (!at || !at->visible()) return;
    if (picks(at)) {
      const CGRect box = worldBox(at);
      left = std::min(left, box.origin.x);
      bottom = std::min(bottom, box.origin.y);
      right = std::max(right, box.origin.x + box.size.width);
      top = std::max(top, box.origin.y + box.size.height);
    }
    VxArray* children = at->children();
    for (std::uint32_t i = 0; children && i < children->count(); ++i) {
      self(self, dynamic_cast<VxNode*>(children->objectAtIndex(i)));
    }
  };
  walk(walk, node);
  if (right < left) return CGRect{};
  return CGRect{CGPoint{left, bottom}, CGSize{right - left, top - bottom}};
}

}  // namespace vxtest
