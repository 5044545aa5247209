/*
 * Adds a child and places it at half the parent's content size; the overloads differ only in the z
 * order and tag they pass on.
 */
#include "ui/NodeCentring.h"

namespace gameui {
namespace {

void centre(VxNode& parent, VxNode& child) {
  const CGSize size = parent.contentSize();
  // A parent of 100 x 40 gives (50, 20); the child's anchor point is what lands there.
  child.setPosition(CGPoint{size.width / 2, size.height / 2});
}

}  // namespace

bool addChildToCenter(VxNode& parent, const Ref<VxNode>& child) {
  if (!child) return false;
  const bool added = parent.addChild(child);
  centre(parent, *child);
  return added;
}

bool addChildToCenter(VxNode& parent, const Ref<VxNode>& child, int z) {
  if (!child) return false;
  const bool added = parent.addChild(child, z);
  centre(parent, *child);
  return added;
}

bool addChildToCenter(VxNode& parent, const Ref<VxNode>& child, int z, int tag) {
  if (!child) return false;
  const bool added = parent.addChild(child, z, tag);
  centre(parent, *child);
  return added;
}

}  // namespace gameui
