#include "engine/core/VxNodeRGBA.h"

#include "engine/support/VxArray.h"

namespace {

// real x parent / 255 in double precision, truncated.
GLubyte multiply(GLubyte real, GLubyte parent) {
  return static_cast<GLubyte>(static_cast<double>(real) * static_cast<double>(parent) / 255.0);
}

}  // namespace

Ref<VxNodeRGBA> VxNodeRGBA::node() { return makeNode<VxNodeRGBA>(); }

bool VxNodeRGBA::init() {
  if (!VxNode::init()) return false;
  displayedOpacity_ = realOpacity_ = 255;
  displayedColor_ = realColor_ = _vxColor3B{255, 255, 255};
  cascadeOpacityEnabled_ = cascadeColorEnabled_ = false;
  return true;
}

void VxNodeRGBA::setOpacity(GLubyte opacity) {
  displayedOpacity_ = realOpacity_ = opacity;
  if (!cascadeOpacityEnabled_) return;
  GLubyte parentOpacity = 255;
  if (auto* parent = dynamic_cast<VxRGBAProtocol*>(parent_); parent && parent->isCascadeOpacityEnabled()) {
    parentOpacity = parent->displayedOpacity();
  }
  updateDisplayedOpacity(parentOpacity);
}

void VxNodeRGBA::updateDisplayedOpacity(GLubyte parentOpacity) {
  displayedOpacity_ = multiply(realOpacity_, parentOpacity);
  if (!cascadeOpacityEnabled_ || !children_) return;
  const vxArray* arr = children_->data();
  for (std::uint32_t i = 0; i < arr->count; ++i) {
    if (auto* child = dynamic_cast<VxRGBAProtocol*>(arr->objects[i])) child->updateDisplayedOpacity(displayedOpacity_);
  }
}

void VxNodeRGBA::setColor(const _vxColor3B& color) {
  displayedColor_ = realColor_ = color;
  if (!cascadeColorEnabled_) return;
  _vxColor3B parentColor{255, 255, 255};
  if (auto* parent = dynamic_cast<VxRGBAProtocol*>(parent_); parent && parent->isCascadeColorEnabled()) {
    parentColor = parent->displayedColor();
  }
  updateDisplayedColor(parentColor);
}

void VxNodeRGBA::updateDisplayedColor(const _vxColor3B& parentColor) {
  displayedColor_ = _vxColor3B{multiply(realColor_.r, parentColor.r), multiply(realColor_.g, parentColor.g),
                               multiply(realColor_.b, parentColor.b)};
  if (!cascadeColorEnabled_ || !children_) return;
  const vxArray* arr = children_->data();
  for (std::uint32_t i = 0; i < arr->count; ++i) {
    if (auto* child = dynamic_cast<VxRGBAProtocol*>(arr->objects[i])) child->updateDisplayedColor(displayedColor_);
  }
}
