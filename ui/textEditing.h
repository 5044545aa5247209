#pragma once
// What the toolkit's text field and text view share: the UTF-8 step back
// over the last character, and the node that clips their text to its box.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/VxNode.h"
#include "engine/render/VxScissorStack.h"

namespace gameui::textediting {

// The start of the last UTF-8 character of the text (0 for an empty one).
inline std::size_t lastCharacterStart(const std::string& text) {
  std::size_t at = text.size();
  while (at > 0) {
    --at;
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80) break;
  }
  return at;
}

// Draws its children clipped to its own box, so that a text larger than the
// box never spills out of it.
class BoxClip : public VxNode {
 public:
  void visit() override {
    if (!visible()) return;
    const CGPoint corner = convertToWorldSpace(CGPointZero);
    const CGPoint far = convertToWorldSpace(CGPoint{contentSize().width, contentSize().height});
    VxScissorStack::push(CGRect{{std::min(corner.x, far.x), std::min(corner.y, far.y)},
                                {std::abs(far.x - corner.x), std::abs(far.y - corner.y)}});
    VxNode::visit();
    VxScissorStack::pop();
  }
};

}  // namespace gameui::textediting
