#pragma once
// A layer that draws a rectangle of its content size in one colour (its
// displayed colour and opacity), through the "ShaderPositionColor" program.
// The corner colours are recomputed only by updateColor: at initialisation and
// after the layer's own setColor and setOpacity.

#include "engine/core/VxBlendProtocol.h"
#include "engine/input/VxLayerRGBA.h"

class VxLayerColor : public VxLayerRGBA, public VxBlendProtocol {
 public:
  VxLayerColor() = default;

  static Ref<VxLayerColor> node();
  // A layer of this colour and size (points); null when it cannot be made.
  static Ref<VxLayerColor> layerWithColor(const _vxColor4B& color, GLfloat width, GLfloat height);
  // Window-sized.
  static Ref<VxLayerColor> layerWithColor(const _vxColor4B& color);

  // Transparent black, window-sized.
  bool init() override;
  // Window-sized.
  virtual bool initWithColor(const _vxColor4B& color);
  // Colour and opacity from `color`, blend (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA).
  virtual bool initWithColor(const _vxColor4B& color, GLfloat width, GLfloat height);

  // Moves the rectangle's corners with the size.
  void setContentSize(const CGSize& size) override;
  void changeWidth(GLfloat width, GLfloat height);
  // Keeps the height.
  void changeWidth(GLfloat width);
  // Keeps the width.
  void changeHeight(GLfloat height);

  // All four corners take the displayed colour and opacity.
  virtual void updateColor();
  void draw() override;

  void setColor(const _vxColor3B& color) override;
  void setOpacity(GLubyte opacity) override;

  _vxBlendFunc blendFunc() const override { return blendFunc_; }
  // Stores only.
  void setBlendFunc(const _vxBlendFunc& blendFunc) override { blendFunc_ = blendFunc; }

 protected:
  // Triangle-strip order: (0, 0), (width, 0), (0, height), (width, height).
  _vxVertex2F squareVertices_[4]{};
  // Components 0 to 1, one colour per corner.
  _vxColor4F squareColors_[4]{};
  _vxBlendFunc blendFunc_{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
};
