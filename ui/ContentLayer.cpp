/*
 * Draws through the base class between a scissor push and its matching pop.
 */
#include "ui/ContentLayer.h"

#include "engine/render/VxScissorStack.h"

namespace gameui {

void ContentLayer::visit() {
  if (!visible()) return;
  VxScissorStack::push(viewRect_);
  VxLayerColor::visit();
  VxScissorStack::pop();
}

}  // namespace gameui
