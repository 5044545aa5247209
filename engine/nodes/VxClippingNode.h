#pragma once
// A node that draws its children only where its stencil node draws (or, when
// inverted, only where it does not), through the GL stencil buffer, one bit of
// it per level of nesting. With an alpha threshold below 1 only the stencil's
// pixels whose texture alpha lies above the threshold count.
//
// Without a stencil buffer, or when every stencil bit is taken by enclosing
// clipping nodes, the children are drawn unclipped. The stencil node is held
// but is not a child: it enters and leaves the running scene with this node
// and is visited only to build the mask.

#include "engine/core/VxNode.h"

class VxClippingNode : public VxNode {
 public:
  VxClippingNode() = default;
  ~VxClippingNode() override;

  // A clipping node without a stencil, which draws nothing until it has one
  // (everything, when inverted).
  // The same as clippingNode.
  static Ref<VxClippingNode> node() { return makeNode<VxClippingNode>(); }
  static Ref<VxClippingNode> clippingNode();
  static Ref<VxClippingNode> clippingNodeWithStencil(const Ref<VxNode>& stencil);

  // initWithStencil with none.
  bool init() override;
  // The node defaults, this stencil, alpha threshold 1, not inverted. The first
  // clipping node of the process reads the stencil bit count of the bound
  // framebuffer.
  virtual bool initWithStencil(const Ref<VxNode>& stencil);

  // The node's behaviour first, then the stencil's.
  void onEnter() override;
  void onEnterTransitionDidFinish() override;
  // The stencil's behaviour first, then the node's.
  void onExitTransitionDidStart() override;
  void onExit() override;

  // Builds this level's stencil bit from the stencil node, then draws the node
  // and its children where the bits of this and every enclosing level are set.
  void visit() override;

  VxNode* stencil() const { return stencil_.get(); }
  void setStencil(const Ref<VxNode>& stencil);
  GLfloat alphaThreshold() const { return alphaThreshold_; }
  void setAlphaThreshold(GLfloat threshold) { alphaThreshold_ = threshold; }
  bool inverted() const { return inverted_; }
  void setInverted(bool inverted) { inverted_ = inverted; }

 protected:
  Ref<VxNode> stencil_;
  GLfloat alphaThreshold_ = 1;
  bool inverted_ = false;
};
