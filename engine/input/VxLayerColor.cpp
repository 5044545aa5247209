/*
 * Draws one rectangle as a four-corner triangle strip from two arrays, corner positions and corner
 * colours. The initialisers all lead to the three-argument initWithColor, which fills both arrays
 * and fetches the shader program. Afterwards setContentSize rewrites the positions and updateColor
 * the colours, while draw only hands the arrays to GL. Because updateColor is virtual, a subclass
 * can colour the corners differently and keep the rest.
 */
#include "engine/input/VxLayerColor.h"

#include <GLES2/gl2.h>

#include "engine/core/VxDirector.h"
#include "engine/render/VxGLProgram.h"
#include "engine/render/VxShaderCache.h"
#include "engine/support/vxGLStateCache.h"

Ref<VxLayerColor> VxLayerColor::node() { return makeNode<VxLayerColor>(); }

Ref<VxLayerColor> VxLayerColor::layerWithColor(const _vxColor4B& color, GLfloat width, GLfloat height) {
  auto layer = make<VxLayerColor>();
  return layer->initWithColor(color, width, height) ? layer : nullptr;
}

Ref<VxLayerColor> VxLayerColor::layerWithColor(const _vxColor4B& color) {
  auto layer = make<VxLayerColor>();
  return layer->initWithColor(color) ? layer : nullptr;
}

bool VxLayerColor::init() { return initWithColor(_vxColor4B{0, 0, 0, 0}); }

bool VxLayerColor::initWithColor(const _vxColor4B& color) {
  // Without a director the size is zero: the layer is still made, but covers nothing until it is
  // given a size.
  VxDirector* director = VxDirector::sharedDirector();
  CGSize size = director ? director->winSize() : CGSizeZero;
  return initWithColor(color, size.width, size.height);
}

bool VxLayerColor::initWithColor(const _vxColor4B& color, GLfloat width, GLfloat height) {
  if (!VxLayerRGBA::init()) return false;
  blendFunc_ = _vxBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
  displayedColor_ = realColor_ = _vxColor3B{color.r, color.g, color.b};
  displayedOpacity_ = realOpacity_ = color.a;
  // setContentSize does not write corner 0, the y of corner 1 or the x of corner 2, so these
  // zeroes must be in place before it runs.
  for (auto& corner : squareVertices_) corner = _vxVertex2F{0, 0};
  // A virtual call: a subclass whose override reads its own fields has to set them before it calls
  // this initialiser.
  updateColor();
  setContentSize(CGSize{width, height});
  setShaderProgram(VxShaderCache::sharedShaderCache()->programForKey(kVxShader_PositionColor));
  return true;
}

void VxLayerColor::setContentSize(const CGSize& size) {
  squareVertices_[1].x = size.width;
  squareVertices_[2].y = size.height;
  squareVertices_[3] = _vxVertex2F{size.width, size.height};
  VxLayerRGBA::setContentSize(size);
}

void VxLayerColor::changeWidth(GLfloat width, GLfloat height) { setContentSize(CGSize{width, height}); }

void VxLayerColor::changeWidth(GLfloat width) { setContentSize(CGSize{width, contentSize_.height}); }

void VxLayerColor::changeHeight(GLfloat height) { setContentSize(CGSize{contentSize_.width, height}); }

void VxLayerColor::updateColor() {
  // Bytes become fractions of 1, so 255 gives 1.0 and 51 gives 0.2.
  _vxColor4F colour{displayedColor_.r / 255.0f, displayedColor_.g / 255.0f, displayedColor_.b / 255.0f,
                    displayedOpacity_ / 255.0f};
  for (auto& corner : squareColors_) corner = colour;
}

void VxLayerColor::draw() {
  // Without a program (no GL context when the layer was made) nothing draws.
  if (!shaderProgram_) return;
  vxGLStateEnable(glServerState_);
  shaderProgram_->use();
  shaderProgram_->setUniformsForBuiltins();

  vxGLStateEnableAttribs(kVxAttribFlagPosition | kVxAttribFlagColor);
  // The arrays are passed as plain memory addresses, which GL accepts only while no buffer is
  // bound to GL_ARRAY_BUFFER. They are read during glDrawArrays, so nothing has to outlive this
  // call.
  glVertexAttribPointer(kVxAttribPosition, 2, GL_FLOAT, GL_FALSE, 0, squareVertices_);
  glVertexAttribPointer(kVxAttribColor, 4, GL_FLOAT, GL_FALSE, 0, squareColors_);

  vxGLStateSetBlend(blendFunc_.src, blendFunc_.dst);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  vxDrawCallCount++;
}

void VxLayerColor::setColor(const _vxColor3B& color) {
  // The base setter goes first, because updateColor reads the displayed colour and not the
  // argument.
  VxLayerRGBA::setColor(color);
  updateColor();
}

void VxLayerColor::setOpacity(GLubyte opacity) {
  VxLayerRGBA::setOpacity(opacity);
  updateColor();
}
