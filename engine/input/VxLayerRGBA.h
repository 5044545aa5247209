#pragma once
// A layer with a colour and an opacity (VxRGBAProtocol), cascading to its
// children as VxNodeRGBA does (see VxRGBANode).

#include "engine/core/VxRGBANode.h"
#include "engine/input/VxLayer.h"

class VxLayerRGBA : public VxRGBANode<VxLayer> {
 public:
  VxLayerRGBA() = default;
  static Ref<VxLayerRGBA> node();
};
