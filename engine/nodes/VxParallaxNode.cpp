/*
 * Moves layered children from records that sit beside the node's ordinary child list, each holding
 * a ratio, an offset and a plain pointer to its child. Adding appends a record once the tree has
 * taken the child, and removal drops the record before the tree lets go. visit compares the summed
 * position with lastPosition_ and places the children again from the records before drawing.
 */
#include "engine/nodes/VxParallaxNode.h"

#include "engine/nodes/CGPointObject.h"
#include "engine/support/vxArrayRecord.h"

VxParallaxNode::VxParallaxNode() = default;

VxParallaxNode::~VxParallaxNode() {
  if (parallaxArray_) vxObjectArrayFree(parallaxArray_);
}

bool VxParallaxNode::init() {
  if (!VxNode::init()) return false;
  if (!parallaxArray_) parallaxArray_ = vxObjectArrayNew(5);
  lastPosition_ = CGPoint{-100, -100};
  return true;
}

bool VxParallaxNode::addChild(const Ref<VxNode>& child, int z, int tag) {
  (void)child, (void)z, (void)tag;
  return false;
}

bool VxParallaxNode::addChild(const Ref<VxNode>& child, int z, const CGPoint& ratio, const CGPoint& offset) {
  if (!child || !parallaxArray_) return false;
  // The child joins the tree first: a record never points at a node that this
  // node does not hold.
  if (!VxNode::addChild(child, z, child->tag())) return false;
  Ref<CGPointObject> record = CGPointObject::pointWithCGPoint(ratio, offset);
  record->setChild(child.get());
  vxObjectArrayAppendGrow(parallaxArray_, record.get());
  child->setPosition(CGPoint{position_.x * ratio.x + offset.x, position_.y * ratio.y + offset.y});
  return true;
}

void VxParallaxNode::removeChild(const Ref<VxNode>& child, bool cleanup) {
  if (parallaxArray_) {
    for (std::uint32_t i = 0; i < parallaxArray_->count; ++i) {
      auto* record = dynamic_cast<CGPointObject*>(parallaxArray_->objects[i]);
      if (record && record->child() == child.get()) {
        vxObjectArrayRemoveAt(parallaxArray_, i);
        break;
      }
    }
  }
  VxNode::removeChild(child, cleanup);
}

void VxParallaxNode::removeAllChildrenWithCleanup(bool cleanup) {
  // The records go before the children, so none is left pointing at a released node.
  if (parallaxArray_) vxObjectArrayRemoveAll(parallaxArray_);
  VxNode::removeAllChildrenWithCleanup(cleanup);
}

CGPoint VxParallaxNode::absolutePosition_() const {
  CGPoint ret = position_;
  for (const VxNode* node = parent_; node; node = node->parent()) {
    ret.x += node->position().x;
    ret.y += node->position().y;
  }
  return ret;
}

void VxParallaxNode::visit() {
  const CGPoint pos = absolutePosition_();
  // While the position stays the same the loop is skipped, so a child moved by other code keeps
  // that place until the next change.
  if ((pos.x != lastPosition_.x || pos.y != lastPosition_.y) && parallaxArray_) {
    for (std::uint32_t i = 0; i < parallaxArray_->count; ++i) {
      auto* record = dynamic_cast<CGPointObject*>(parallaxArray_->objects[i]);
      if (!record || !record->child()) continue;
      // The child already moves with this node, so pos is taken off again: with pos.x 100, ratio
      // 0.5 and offset 10 it gets 10 + (50 - 100) = -40, which is 60 in absolute terms.
      const float x = record->offset().x + (pos.x * record->ratio().x - pos.x);
      const float y = record->offset().y + (pos.y * record->ratio().y - pos.y);
      record->child()->setPosition(CGPoint{x, y});
    }
    lastPosition_ = pos;
  }
  VxNode::visit();
}
