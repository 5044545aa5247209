#pragma once
// A colour layer whose corners fade from the start colour (the layer's colour,
// with startOpacity) to the end colour (with endOpacity) along a direction.
// With compressed interpolation a diagonal direction reaches both colours in
// full at the opposite corners. A zero vector draws the plain start colour.

#include "engine/input/VxLayerColor.h"

class VxLayerGradient : public VxLayerColor {
 public:
  VxLayerGradient() = default;

  static Ref<VxLayerGradient> node();
  // Vector (0, -1): the start colour at the top.
  static Ref<VxLayerGradient> layerWithColor(const _vxColor4B& start, const _vxColor4B& end);
  static Ref<VxLayerGradient> layerWithColor(const _vxColor4B& start, const _vxColor4B& end, const CGPoint& vector);

  // Opaque black to opaque black.
  bool init() override;
  bool initWithColor(const _vxColor4B& start, const _vxColor4B& end);
  // The start alpha becomes startOpacity; the layer's own opacity is 255.
  virtual bool initWithColor(const _vxColor4B& start, const _vxColor4B& end, const CGPoint& vector);

  // Each setter stores its value and recomputes the corner colours.
  _vxColor3B startColor() const { return color(); }
  void setStartColor(const _vxColor3B& color) { setColor(color); }
  _vxColor3B endColor() const { return endColor_; }
  void setEndColor(const _vxColor3B& color);
  GLubyte startOpacity() const { return startOpacity_; }
  void setStartOpacity(GLubyte opacity);
  GLubyte endOpacity() const { return endOpacity_; }
  void setEndOpacity(GLubyte opacity);
  CGPoint vector() const { return vector_; }
  void setVector(const CGPoint& vector);
  bool compressedInterpolation() const { return compressedInterpolation_; }
  void setCompressedInterpolation(bool compress);

  void updateColor() override;

  // The inherited one-colour initialisers stay available.
  using VxLayerColor::initWithColor;

 protected:
  _vxColor3B endColor_{};
  GLubyte startOpacity_ = 255;
  GLubyte endOpacity_ = 255;
  CGPoint vector_{0, -1};
  bool compressedInterpolation_ = true;
};
