#pragma once
// A node whose children move by a fraction of its own movement on screen, so
// that background layers scroll at different speeds. Each child is added with
// a ratio (the share of the node's movement it follows on each axis) and an
// offset; at each visit after the node's absolute position changed, every
// child is placed at offset + position x ratio - position. Children added any
// other way are ignored.

#include "engine/core/VxNode.h"

struct vxArray;

class VxParallaxNode : public VxNode {
 public:
  VxParallaxNode();
  ~VxParallaxNode() override;

  static Ref<VxParallaxNode> node() { return makeNode<VxParallaxNode>(); }

  // An empty record array (capacity 5); last position (-100, -100).
  bool init() override;

  // Does nothing (false): children come with a ratio and an offset.
  bool addChild(const Ref<VxNode>& child, int z, int tag) override;
  using VxNode::addChild;
  // Adds `child` with its own tag at z-order `z`, placed at the node's
  // position x ratio + offset. False (nothing changed) when the node refuses
  // the child (null, already in a tree, or an ancestor of this node).
  bool addChild(const Ref<VxNode>& child, int z, const CGPoint& ratio, const CGPoint& offset);
  // Drops the child's record, then removes it as a node does.
  void removeChild(const Ref<VxNode>& child, bool cleanup) override;
  using VxNode::removeChild;
  void removeAllChildrenWithCleanup(bool cleanup) override;

  // The node's position plus those of all its ancestors (scale, rotation and
  // anchor points play no part).
  CGPoint absolutePosition_() const;
  // Places the children when the absolute position changed, then draws.
  void visit() override;

  // The CGPointObject records, in the order the children were added.
  vxArray* parallaxArray() const { return parallaxArray_; }
  // Takes the array as it is; the node frees the array it holds when it goes,
  // the one replaced is left to the caller.
  void setParallaxArray(vxArray* array) { parallaxArray_ = array; }
  const CGPoint& lastPosition() const { return lastPosition_; }

 protected:
  vxArray* parallaxArray_ = nullptr;  // owned
  CGPoint lastPosition_{-100, -100};
};
