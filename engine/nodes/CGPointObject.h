#pragma once
// The record a parallax node keeps for each child: how much of the node's
// movement the child follows on each axis (ratio), where it sits relative to
// the node (offset), and the child itself (not held).

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"

class VxNode;

class CGPointObject : public platform::Object {
 public:
  CGPointObject() = default;

  static Ref<CGPointObject> pointWithCGPoint(const CGPoint& ratio, const CGPoint& offset);
  virtual bool initWithCGPoint(const CGPoint& ratio, const CGPoint& offset);

  const CGPoint& ratio() const { return ratio_; }
  void setRatio(const CGPoint& ratio) { ratio_ = ratio; }
  const CGPoint& offset() const { return offset_; }
  void setOffset(const CGPoint& offset) { offset_ = offset; }
  VxNode* child() const { return child_; }
  void setChild(VxNode* child) { child_ = child; }

 private:
  CGPoint ratio_{};
  CGPoint offset_{};
  VxNode* child_ = nullptr;  // not retained
};
