#pragma once
// A node with a colour and an opacity (VxRGBAProtocol). With cascading on, its
// displayed colour and opacity multiply into those of its children that
// adopt the protocol; any other child stops the cascade for its subtree.

#include <string>

#include "engine/core/VxNode.h"
#include "engine/core/VxRGBAProtocol.h"

class VxNodeRGBA : public VxNode, public VxRGBAProtocol {
 public:
  VxNodeRGBA() = default;

  static Ref<VxNodeRGBA> node();
  // Opacity 255, white, no cascading.
  bool init() override;

  // Real and displayed values become `opacity`; with cascading, the displayed
  // value is then recomputed from the parent and passed on.
  void setOpacity(GLubyte opacity) override;
  // displayed = real x parent / 255, truncated; passed on when cascading.
  void updateDisplayedOpacity(GLubyte parentOpacity) override;
  GLubyte opacity() const override { return realOpacity_; }
  GLubyte displayedOpacity() const override { return displayedOpacity_; }
  // Stores the flag only: displayed values are not recomputed.
  bool isCascadeOpacityEnabled() const override { return cascadeOpacityEnabled_; }
  void setCascadeOpacityEnabled(bool enabled) override { cascadeOpacityEnabled_ = enabled; }

  void setColor(const _vxColor3B& color) override;
  void updateDisplayedColor(const _vxColor3B& parentColor) override;
  _vxColor3B color() const override { return realColor_; }
  _vxColor3B displayedColor() const override { return displayedColor_; }
  bool isCascadeColorEnabled() const override { return cascadeColorEnabled_; }
  void setCascadeColorEnabled(bool enabled) override { cascadeColorEnabled_ = enabled; }

 protected:
  GLubyte displayedOpacity_ = 255;
  GLubyte realOpacity_ = 255;
  _vxColor3B displayedColor_{255, 255, 255};
  _vxColor3B realColor_{255, 255, 255};
  bool cascadeColorEnabled_ = false;
  bool cascadeOpacityEnabled_ = false;
};
