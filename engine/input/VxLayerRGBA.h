#pragma once
// A layer with a colour and an opacity (VxRGBAProtocol), cascading to its
// children as VxNodeRGBA does.

#include "engine/core/VxRGBAProtocol.h"
#include "engine/input/VxLayer.h"

class VxLayerRGBA : public VxLayer, public VxRGBAProtocol {
 public:
  VxLayerRGBA() = default;

  static Ref<VxLayerRGBA> node();
  // Opacity 255, white, no cascading.
  bool init() override;

  // Real and displayed values become `opacity`; with cascading, the displayed
  // value is then recomputed from the parent and passed on.
  void setOpacity(GLubyte opacity) override;
  // displayed = real x parent / 255, truncated; passed on when cascading.
  void updateDisplayedOpacity(GLubyte parentOpacity) override;
  GLubyte opacity() const override { return realOpacity_; }
  GLubyte displayedOpacity() const override { return displayedOpacity_; }
  bool isCascadeOpacityEnabled() const override { return cascadeOpacityEnabled_; }
  // Stores the flag only.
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
  bool cascadeOpacityEnabled_ = false;
  bool cascadeColorEnabled_ = false;
};
