#pragma once
// The colour and opacity of VxRGBAProtocol for any node class: a real value
// (what was set) and a displayed value (what is drawn). With cascading on, the
// displayed values multiply into those of the children that adopt the
// protocol; any other child stops the cascade for its subtree. VxNodeRGBA and
// VxLayerRGBA are this over VxNode and VxLayer.

#include "engine/core/VxNode.h"
#include "engine/core/VxRGBAProtocol.h"
#include "engine/support/VxArray.h"

// real x parent / 255 in double precision, truncated.
inline GLubyte vxMultiplyColorByte(GLubyte real, GLubyte parent) {
  return static_cast<GLubyte>(static_cast<double>(real) * static_cast<double>(parent) / 255.0);
}

template <class Base>
class VxRGBANode : public Base, public VxRGBAProtocol {
 public:
  // Opacity 255, white, no cascading.
  bool init() override {
    if (!Base::init()) return false;
    displayedOpacity_ = realOpacity_ = 255;
    displayedColor_ = realColor_ = _vxColor3B{255, 255, 255};
    cascadeOpacityEnabled_ = cascadeColorEnabled_ = false;
    return true;
  }

  // Real and displayed values become `opacity`; with cascading, the displayed
  // value is then recomputed from the parent and passed on.
  void setOpacity(GLubyte opacity) override {
    displayedOpacity_ = realOpacity_ = opacity;
    if (!cascadeOpacityEnabled_) return;
    GLubyte parentOpacity = 255;
    if (auto* parent = dynamic_cast<VxRGBAProtocol*>(this->parent_); parent && parent->isCascadeOpacityEnabled()) {
      parentOpacity = parent->displayedOpacity();
    }
    updateDisplayedOpacity(parentOpacity);
  }
  // displayed = real x parent / 255, truncated; passed on when cascading.
  void updateDisplayedOpacity(GLubyte parentOpacity) override {
    displayedOpacity_ = vxMultiplyColorByte(realOpacity_, parentOpacity);
    if (cascadeOpacityEnabled_) forEachRGBAChild([&](VxRGBAProtocol* c) { c->updateDisplayedOpacity(displayedOpacity_); });
  }
  GLubyte opacity() const override { return realOpacity_; }
  GLubyte displayedOpacity() const override { return displayedOpacity_; }
  // Stores the flag only: displayed values are not recomputed.
  bool isCascadeOpacityEnabled() const override { return cascadeOpacityEnabled_; }
  void setCascadeOpacityEnabled(bool enabled) override { cascadeOpacityEnabled_ = enabled; }

  void setColor(const _vxColor3B& color) override {
    displayedColor_ = realColor_ = color;
    if (!cascadeColorEnabled_) return;
    _vxColor3B parentColor{255, 255, 255};
    if (auto* parent = dynamic_cast<VxRGBAProtocol*>(this->parent_); parent && parent->isCascadeColorEnabled()) {
      parentColor = parent->displayedColor();
    }
    updateDisplayedColor(parentColor);
  }
  void updateDisplayedColor(const _vxColor3B& parentColor) override {
    displayedColor_ = _vxColor3B{vxMultiplyColorByte(realColor_.r, parentColor.r),
                                 vxMultiplyColorByte(realColor_.g, parentColor.g),
                                 vxMultiplyColorByte(realColor_.b, parentColor.b)};
    if (cascadeColorEnabled_) forEachRGBAChild([&](VxRGBAProtocol* c) { c->updateDisplayedColor(displayedColor_); });
  }
  _vxColor3B color() const override { return realColor_; }
  _vxColor3B displayedColor() const override { return displayedColor_; }
  bool isCascadeColorEnabled() const override { return cascadeColorEnabled_; }
  void setCascadeColorEnabled(bool enabled) override { cascadeColorEnabled_ = enabled; }

 protected:
  VxRGBANode() = default;

  GLubyte displayedOpacity_ = 255;
  GLubyte realOpacity_ = 255;
  _vxColor3B displayedColor_{255, 255, 255};
  _vxColor3B realColor_{255, 255, 255};
  bool cascadeColorEnabled_ = false;
  bool cascadeOpacityEnabled_ = false;

 private:
  template <class F>
  void forEachRGBAChild(F&& f) {
    if (!this->children_) return;
    const vxArray* items = this->children_->data();
    for (std::uint32_t i = 0; i < items->count; ++i) {
      if (auto* child = dynamic_cast<VxRGBAProtocol*>(items->objects[i])) f(child);
    }
  }
};
