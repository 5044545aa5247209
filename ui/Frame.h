#pragma once
// Frame: a coloured layer outlined in a border colour of its own. Drawing sets
// the GL line width to 2 and leaves it so.
//
// VxSimpleContentLayer: a coloured layer that will not grow to the window's
// height: once its height is non-zero it ignores a size whose height reaches
// the window's height.

#include "engine/input/VxLayerColor.h"

namespace gameui {

class Frame : public VxLayerColor {
 public:
  static Ref<Frame> node() { return makeNode<Frame>(); }
  static Ref<Frame> layerWithColor(const _vxColor4B& color, GLfloat width, GLfloat height);

  _vxColor4B boundColor() const { return boundColor_; }
  void setBoundColor(const _vxColor4B& color) { boundColor_ = color; }

  void draw() override;

 private:
  _vxColor4B boundColor_{0, 0, 0, 0};
};

class VxSimpleContentLayer : public VxLayerColor {
 public:
  static Ref<VxSimpleContentLayer> node() { return makeNode<VxSimpleContentLayer>(); }

  void setContentSize(const CGSize& size) override;
};

}  // namespace gameui
