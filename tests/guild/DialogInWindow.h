#pragma once
// Where a dialog over the guild window stands against the window's bottom
// border, as drawn: the window's face is followed down from beside the
// dialog's middle until its colour ends, at the border's top edge; and the
// shade the dialog lays over the face under it.

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "engine/core/VxNode.h"
#include "engine/nodes/VxSprite.h"
#include "guild/UnionPanel.h"
#include "tests/support/HeadlessGL.h"
#include "tests/support/WorldBox.h"

namespace guildwindowtest {

// The dialog's largest picture (its frame), in world points; an empty box
// when it has none.
inline CGRect dialogFrameBox(VxNode* dialog) {
  CGRect best{};
  for (std::uint32_t i = 0; dialog->children() && i < dialog->children()->count(); ++i) {
    auto* sprite = dynamic_cast<VxSprite*>(dialog->children()->objectAtIndex(i));
    if (!sprite) continue;
    const CGRect box = vxtest::worldBox(sprite);
    if (box.size.width * box.size.height > best.size.width * best.size.height) best = box;
  }
  return best;
}

// The shade a dialog lays over the window's face under it (UnionDialogCover):
// its child at the shade's depth; null when it has none.
inline VxNode* shadeOf(VxNode* dialog) {
  for (std::uint32_t i = 0; dialog && dialog->children() && i < dialog->children()->count(); ++i) {
    auto* child = dynamic_cast<VxNode*>(dialog->children()->objectAtIndex(i));
    if (child && child->zOrder() == UnionDialogCover::kShadeZ) return child;
  }
  return nullptr;
}

// The top edge (world points) of the window's bottom border under the
// column `x`, followed down from `y` on the face; `at` answers the drawn
// pixel at a world point. The face's colour is the one at (x, y).
inline float borderTopUnder(float x, float y, const std::function<vxtest::Rgba(float, float)>& at) {
  const vxtest::Rgba face = at(x, y);
  const auto differs = [&face](const vxtest::Rgba& p) {
    return std::abs(p.r - face.r) + std::abs(p.g - face.g) + std::abs(p.b - face.b) > 60;
  };
  constexpr float kStep = 0.5f;
  while (y > 0 && !differs(at(x, y - kStep))) y -= kStep;
  return y;
}

}  // namespace guildwindowtest
