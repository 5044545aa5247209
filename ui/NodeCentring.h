#pragma once
// Adding a child at the centre of its parent in one call: the child is added,
// then placed at half the parent's content size as it is at that moment (a
// later resize of the parent does not move it). Nothing happens for a null
// child; the answer is addChild's.

#include "engine/core/VxNode.h"

namespace gameui {

bool addChildToCenter(VxNode& parent, const Ref<VxNode>& child);
bool addChildToCenter(VxNode& parent, const Ref<VxNode>& child, int z);
bool addChildToCenter(VxNode& parent, const Ref<VxNode>& child, int z, int tag);

}  // namespace gameui
