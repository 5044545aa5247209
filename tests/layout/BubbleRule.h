#pragma once
// The layout check's rule for the tutorial's bubble (world/Intro.h):
// "bubble over control", the bubble of the step on the screen drawn, at any
// point of its bob, over a control of the screen other than the step's
// target: a button (a simple button, a menu's item, a window's close and
// rule buttons) or a window's caption, kBubbleControlShare of the control
// or more, under all that the bubble draws (its picture, or the pieces it is
// drawn in when its pointer moved along it). The player could not see or
// reach what the bubble hides.

#include <vector>

#include "tests/layout/LayoutProbe.h"

class VxNode;

namespace vxlayout {

// Less of a control than this under the bubble is its edge meeting it.
inline constexpr float kBubbleControlShare = 0.1f;

// The controls under `roots` that the tutorial's bubble hides (none when no
// bubble shows).
std::vector<Finding> judgeTutorialBubble(const LayoutProbe& probe, const std::vector<VxNode*>& roots);

}  // namespace vxlayout
