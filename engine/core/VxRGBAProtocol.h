#pragma once
// The contract of a node with a colour and an opacity: a real value (what was
// set) and a displayed value (what is drawn, the real value multiplied by the
// parent's displayed value when the parent cascades it).

#include <optional>

#include "engine/support/vxTypes.h"

class VxRGBAProtocol {
 public:
  virtual ~VxRGBAProtocol() = default;

  // Recompute the displayed value from the parent's displayed one.
  virtual void updateDisplayedColor(const _vxColor3B& parentColor) = 0;
  virtual void updateDisplayedOpacity(GLubyte parentOpacity) = 0;

  virtual _vxColor3B color() const = 0;
  virtual void setColor(const _vxColor3B& color) = 0;
  virtual _vxColor3B displayedColor() const = 0;
  virtual bool isCascadeColorEnabled() const = 0;
  virtual void setCascadeColorEnabled(bool enabled) = 0;

  virtual GLubyte opacity() const = 0;
  virtual void setOpacity(GLubyte opacity) = 0;
  virtual GLubyte displayedOpacity() const = 0;
  virtual bool isCascadeOpacityEnabled() const = 0;
  virtual void setCascadeOpacityEnabled(bool enabled) = 0;

  // Optional: whether colour components are multiplied by the opacity when
  // drawn. Empty when the class does not support it; the setter then does
  // nothing.
  virtual std::optional<bool> doesOpacityModifyRGB() const { return std::nullopt; }
  virtual void setOpacityModifyRGB(bool modify) { (void)modify; }

 protected:
  VxRGBAProtocol() = default;
  VxRGBAProtocol(const VxRGBAProtocol&) = default;
  VxRGBAProtocol& operator=(const VxRGBAProtocol&) = default;
};
