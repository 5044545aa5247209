#pragma once
// The box of what a node draws itself on the screen, for the code that asks
// whether one thing is drawn across another.

#include "engine/core/VxNode.h"

// What the node draws itself, in world points: a sprite's (or a text's)
// inked texels within its rect, a coloured layer's box, an atlas's box;
// empty when it draws nothing (a plain node, a clear layer, a blank or
// hidden picture). A rotated, flipped or ink-less texture counts its whole
// rect. The node's children are not counted.
CGRect vxDrawnBox(VxNode& node);
