/*
 * Draws a translucent black layer, sized and shaded for pad or phone, and strokes its brown
 * outline after the base drawing so that the fill cannot cover it.
 */
#include "heroes/PhalanxBox.h"

#include <GLES2/gl2.h>

#include "engine/render/vxDrawingPrimitives.h"
#include "ui/uiDevice.h"

bool PhalanxBox::init() {
  const bool pad = gameui::onPad();
  return VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, static_cast<GLubyte>(pad ? 190 : 95)}, pad ? 820 : 475,
                                     pad ? 418 : 278);
}

void PhalanxBox::draw() {
  VxLayerColor::draw();
  glLineWidth(1);
  vxPrimSetColorF(0.31f, 0.22f, 0.13f, 1.0f);
  const CGSize size = contentSize();
  vxPrimBoxOutline(CGPoint{0, 0}, CGPoint{size.width, size.height});
}
