#pragma once
// A node with a colour and an opacity (VxRGBAProtocol), see VxRGBANode.

#include "engine/core/VxRGBANode.h"

class VxNodeRGBA : public VxRGBANode<VxNode> {
 public:
  VxNodeRGBA() = default;
  static Ref<VxNodeRGBA> node();
};
