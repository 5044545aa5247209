#pragma once
// Keeps its target (a node, usually a layer) positioned so that the followed
// node stays in the middle of the window, optionally within a world
// rectangle. Done when the followed node is no longer running.

#include "engine/core/VxAction.h"
#include "engine/core/VxNode.h"
#include "engine/support/vxTypes.h"


class VxFollow : public VxAction {
 public:
  VxFollow() = default;

  // Null when the followed node is null.
  static Ref<VxFollow> actionWithTarget(VxNode* followedNode);
  static Ref<VxFollow> actionWithTarget(VxNode* followedNode, const CGRect& worldBoundary);
  // Holds the followed node; the screen sizes come from the director's window size.
  virtual bool initWithTarget(VxNode* followedNode);
  // As above, and the target's position stays within what keeps the window
  // inside `worldBoundary`.
  virtual bool initWithTarget(VxNode* followedNode, const CGRect& worldBoundary);

  // A plain action carrying only the tag: no followed node, no boundary.
  Ref<VxAction> copy() const override;
  // Moves the target (dt is not used); nothing when the boundary covers the window.
  void step(float dt) override;
  // True once the followed node is not running (or there is none).
  bool isDone() const override;
  void stop() override;

  bool boundarySet() const { return boundarySet_; }
  void setBoundarySet(bool set) { boundarySet_ = set; }

 protected:
  Ref<VxNode> followedNode_;
  bool boundarySet_ = false;
  bool boundaryFullyCovered_ = false;
  CGPoint halfScreenSize_{};
  CGPoint fullScreenSize_{};
  float leftBoundary_ = 0.0f;
  float rightBoundary_ = 0.0f;
  float topBoundary_ = 0.0f;
  float bottomBoundary_ = 0.0f;
};
