/*
 * Adds an outline to one coloured layer, drawn after the fill so that it lies on top, and a height
 * limit to another.
 */
#include "ui/Frame.h"

#include <GLES2/gl2.h>

#include "engine/core/VxDirector.h"
#include "engine/render/vxDrawingPrimitives.h"

namespace gameui {

Ref<Frame> Frame::layerWithColor(const _vxColor4B& color, GLfloat width, GLfloat height) {
  auto frame = make<Frame>();
  return frame->initWithColor(color, width, height) ? frame : nullptr;
}

void Frame::draw() {
  VxLayerColor::draw();
  glLineWidth(2);
  vxPrimSetColorB(boundColor_.r, boundColor_.g, boundColor_.b, boundColor_.a);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}

void VxSimpleContentLayer::setContentSize(const CGSize& size) {
  // A first size passes unchecked because the height is still 0. In a window 320 high, a later
  // height of 300 is taken, but 320 is dropped whole, its new width included.
  if (contentSize().height != 0) {
    VxDirector* director = VxDirector::sharedDirector();
    if (size.height >= director->winSize().height) return;
  }
  VxLayerColor::setContentSize(size);
}

}  // namespace gameui
