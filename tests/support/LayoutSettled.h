#pragma once
// Whether a window's layout is final before it is drawn: the place, scale and
// size of every node under it (and a label's font size) taken before its
// first frame, then compared with the same nodes after frames were drawn. A
// window that lays itself out by its labels' sizes must find them final when
// it lays out, not have them change at their first drawing.

#include <fmt/format.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/VxNode.h"
#include "engine/nodes/VxLabelTTF.h"

namespace vxtest {

struct NodeLayout {
  Ref<VxNode> node;  // kept, so that a freed node's address is not taken for another
  CGPoint position{};
  float scaleX = 1;
  float scaleY = 1;
  CGSize size{};
  float fontSize = 0;  // a label's; 0 for other nodes
};

// Every node under `root`, itself included, in walking order.
inline void collectLayout(VxNode* root, std::vector<NodeLayout>& out) {
  if (!root) return;
  const auto* label = dynamic_cast<const VxLabelTTF*>(root);
  out.push_back(NodeLayout{Ref<VxNode>(root), root->position(), root->scaleX(), root->scaleY(),
                           root->contentSize(), label ? label->fontSize() : 0.0f});
  if (const VxArray* nodes = root->children()) {
    for (std::uint32_t i = 0; i < nodes->count(); ++i)
      collectLayout(dynamic_cast<VxNode*>(nodes->objectAtIndex(i)), out);
  }
}

inline std::vector<NodeLayout> layoutOf(VxNode* root) {
  std::vector<NodeLayout> out;
  collectLayout(root, out);
  return out;
}

// One line per node of `before` still under the window whose place, scale,
// size or font size is no longer what it was (a label named by its text).
inline std::vector<std::string> layoutChanges(const std::vector<NodeLayout>& before) {
  std::vector<std::string> changes;
  const auto differs = [](float a, float b) { return std::fabs(a - b) > 1e-4f; };
  for (const NodeLayout& was : before) {
    VxNode* node = was.node.get();
    const auto* label = dynamic_cast<const VxLabelTTF*>(node);
    const NodeLayout now{was.node,       node->position(),    node->scaleX(),
                         node->scaleY(), node->contentSize(), label ? label->fontSize() : 0.0f};
    if (!differs(now.position.x, was.position.x) && !differs(now.position.y, was.position.y) &&
        !differs(now.scaleX, was.scaleX) && !differs(now.scaleY, was.scaleY) &&
        !differs(now.size.width, was.size.width) && !differs(now.size.height, was.size.height) &&
        !differs(now.fontSize, was.fontSize)) {
      continue;
    }
    changes.push_back(fmt::format("{} \"{}\" tag {}: at ({}, {}) -> ({}, {}), scale ({}, {}) -> ({}, {}), "
                                  "size {}x{} -> {}x{}, font {} -> {}",
                                  node->className(), label ? label->string() : std::string(), node->tag(),
                                  was.position.x, was.position.y, now.position.x, now.position.y, was.scaleX,
                                  was.scaleY, now.scaleX, now.scaleY, was.size.width, was.size.height,
                                  now.size.width, now.size.height, was.fontSize, now.fontSize));
  }
  return changes;
}

}  // namespace vxtest
