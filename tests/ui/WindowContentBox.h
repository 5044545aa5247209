#pragma once
// Where a window's content lies against its frame, in world points: the box
// round the parts that hold the window's content (its boxes, list and detail
// panels), for the tests that check that the content stands in the middle
// of the frame it is drawn on, and that the caption stands clear of it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "engine/core/VxNode.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "platform/foundation/Geometry.h"
#include "tests/support/WorldBox.h"
#include "ui/WindowComponent.h"
#include "ui/uiDevice.h"

namespace vxtest {

// The direct children of `node` of type T, in order.
template <typename T>
std::vector<VxNode*> childrenOfType(VxNode& node) {
  std::vector<VxNode*> found;
  if (const VxArray* nodes = node.children()) {
    for (std::uint32_t i = 0; i < nodes->count(); ++i) {
      if (auto* child = dynamic_cast<T*>(nodes->objectAtIndex(i))) found.push_back(child);
    }
  }
  return found;
}

// The box round the parts, in world points.
inline CGRect unitedWorldBox(const std::vector<VxNode*>& parts) {
  CGRect box{};
  bool first = true;
  for (VxNode* part : parts) {
    const CGRect each = worldBox(part);
    if (first) {
      box = each;
      first = false;
      continue;
    }
    box = platform::rectUnion(box, each);
  }
  return box;
}

// The middle of the parts together lies within `slack` points of the middle
// of the window's frame: on a pad on both axes; on a phone, whose caption
// hangs inside the frame's top and whose layouts keep their height under
// it, across.
inline void expectContentCentredInFrame(gameui::WindowComponent& window, const std::vector<VxNode*>& parts,
                                        float slack = 2) {
  ASSERT_NE(window.background(), nullptr) << "the window has no frame";
  ASSERT_FALSE(parts.empty()) << "the window has no content";
  const CGRect content = unitedWorldBox(parts);
  const CGRect frame = worldBox(window.background());
  const auto middle = [](float origin, float length) { return origin + length / 2; };
  EXPECT_NEAR(middle(content.origin.x, content.size.width), middle(frame.origin.x, frame.size.width), slack)
      << "across: content from " << content.origin.x << " to " << content.origin.x + content.size.width
      << ", frame from " << frame.origin.x << " to " << frame.origin.x + frame.size.width;
  if (gameui::onPad()) {
    EXPECT_NEAR(middle(content.origin.y, content.size.height), middle(frame.origin.y, frame.size.height),
                slack)
        << "up: content from " << content.origin.y << " to " << content.origin.y + content.size.height
        << ", frame from " << frame.origin.y << " to " << frame.origin.y + frame.size.height;
  }
}

// The window's caption stands clear of each part (over none of their boxes)
// and inside the screen.
inline void expectCaptionClearOfContent(gameui::WindowComponent& window, const std::vector<VxNode*>& parts) {
  ASSERT_NE(window.caption(), nullptr) << "the window has no caption";
  const CGRect caption = worldBox(window.caption());
  for (VxNode* part : parts) {
    const CGRect box = worldBox(part);
    EXPECT_FALSE(overlap(caption, box))
        << "the caption, " << caption.origin.y << " to " << caption.origin.y + caption.size.height
        << " up, over a part from " << box.origin.y << " to " << box.origin.y + box.size.height;
  }
  const CGSize screen = gameui::windowSize();
  EXPECT_GE(caption.origin.y, 0);
  EXPECT_LE(caption.origin.y + caption.size.height, screen.height + 1e-3f);
}

}  // namespace vxtest
