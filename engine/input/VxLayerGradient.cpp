/*
 * Colours the four corners of the inherited rectangle by how far each lies along a direction, and
 * leaves the blending between them to GL. The work is in updateColor, which the base class also
 * calls from its initialiser, setColor and setOpacity. The setters here store one value and call
 * it again, so the corner colours follow each change at once.
 */
#include "engine/input/VxLayerGradient.h"

#include <cmath>

#include "engine/support/vxPointExtension.h"

Ref<VxLayerGradient> VxLayerGradient::node() { return makeNode<VxLayerGradient>(); }

Ref<VxLayerGradient> VxLayerGradient::layerWithColor(const _vxColor4B& start, const _vxColor4B& end) {
  auto layer = make<VxLayerGradient>();
  return layer->initWithColor(start, end) ? layer : nullptr;
}

Ref<VxLayerGradient> VxLayerGradient::layerWithColor(const _vxColor4B& start, const _vxColor4B& end,
                                                     const CGPoint& vector) {
  auto layer = make<VxLayerGradient>();
  return layer->initWithColor(start, end, vector) ? layer : nullptr;
}

bool VxLayerGradient::init() { return initWithColor(_vxColor4B{0, 0, 0, 255}, _vxColor4B{0, 0, 0, 255}); }

bool VxLayerGradient::initWithColor(const _vxColor4B& start, const _vxColor4B& end) {
  return initWithColor(start, end, CGPoint{0, -1});
}

bool VxLayerGradient::initWithColor(const _vxColor4B& start, const _vxColor4B& end, const CGPoint& vector) {
  // Set before the colour layer's initialiser, whose updateColor then draws
  // the gradient.
  endColor_ = _vxColor3B{end.r, end.g, end.b};
  endOpacity_ = end.a;
  startOpacity_ = start.a;
  vector_ = vector;
  compressedInterpolation_ = true;
  // The start alpha already sits in startOpacity_, and updateColor multiplies that by the layer's
  // opacity; passing start.a here instead of 255 would apply it twice.
  return VxLayerColor::initWithColor(_vxColor4B{start.r, start.g, start.b, 255});
}

void VxLayerGradient::updateColor() {
  // Gives the corners a plain colour first, which stays when the vector has no length and the
  // division below would be by zero.
  VxLayerColor::updateColor();

  float h = vxPointLength(vector_);
  if (h == 0) return;

  const float c = 1.4142135f;  // the square root of 2
  CGPoint u{vector_.x / h, vector_.y / h};
  if (compressedInterpolation_) {
    // Stretches the unit vector until |x| + |y| is the square root of 2, so that some corner
    // reaches each end colour in full. For (0, -1) it becomes (0, -1.414): the bottom corners get
    // a share of 0 and the top ones 1. Unstretched, the shares would be about 0.146 and 0.854.
    float sum = std::fabs(u.x) + std::fabs(u.y);
    u = CGPoint{u.x * c / sum, u.y * c / sum};
  }

  // The layer's opacity scales both ends alike: a start opacity of 204 under a displayed opacity
  // of 51 gives 0.8 * 0.2 = 0.16.
  float opacity = displayedOpacity_ / 255.0f;
  _vxColor4F s{displayedColor_.r / 255.0f, displayedColor_.g / 255.0f, displayedColor_.b / 255.0f,
               startOpacity_ * opacity / 255.0f};
  _vxColor4F e{endColor_.r / 255.0f, endColor_.g / 255.0f, endColor_.b / 255.0f, endOpacity_ * opacity / 255.0f};

  const float twoC = 2.828427f;
  // The share t runs from 0, the end colour, to 1, the start colour. It stays in that range
  // because |x| + |y| of the vector is at most the square root of 2.
  auto mix = [&s, &e](float t) {
    return _vxColor4F{e.r + (s.r - e.r) * t, e.g + (s.g - e.g) * t, e.b + (s.b - e.b) * t, e.a + (s.a - e.a) * t};
  };
  squareColors_[0] = mix((c + u.x + u.y) / twoC);
  squareColors_[1] = mix((c - u.x + u.y) / twoC);
  squareColors_[2] = mix((c + u.x - u.y) / twoC);
  squareColors_[3] = mix((c - u.x - u.y) / twoC);
}

void VxLayerGradient::setEndColor(const _vxColor3B& color) {
  endColor_ = color;
  updateColor();
}

void VxLayerGradient::setStartOpacity(GLubyte opacity) {
  startOpacity_ = opacity;
  updateColor();
}

void VxLayerGradient::setEndOpacity(GLubyte opacity) {
  endOpacity_ = opacity;
  updateColor();
}

void VxLayerGradient::setVector(const CGPoint& vector) {
  vector_ = vector;
  updateColor();
}

void VxLayerGradient::setCompressedInterpolation(bool compress) {
  compressedInterpolation_ = compress;
  updateColor();
}
