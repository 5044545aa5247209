#pragma once
// A system-font label whose glyphs are filled with a colour that has its own
// alpha and cast a blurred shadow of a second colour. Its font size and box
// are in pixels, its shadow offset and blur in points (so a shadow keeps its
// size in pixels on every screen). On a phone its letters are still at
// least kMinPhoneFontPoints points high.

#include <string>

#include "engine/nodes/VxLabelTTF.h"

class VxLabelFX : public VxLabelTTF {
 public:
  VxLabelFX() = default;

  // Boxed, with both colours.
  static Ref<VxLabelFX> labelWithString(const std::string& string, CGSize dimensions, int alignment,
                                        const std::string& fontName, float fontSize, CGSize shadowOffset,
                                        float shadowBlur, _vxColor4B shadowColor, _vxColor4B fillColor);
  // One line, centred, with both colours.
  static Ref<VxLabelFX> labelWithString(const std::string& string, const std::string& fontName, float fontSize,
                                        CGSize shadowOffset, float shadowBlur, _vxColor4B shadowColor,
                                        _vxColor4B fillColor);
  // Boxed, white on an opaque black shadow.
  static Ref<VxLabelFX> labelWithString(const std::string& string, CGSize dimensions, int alignment,
                                        const std::string& fontName, float fontSize, CGSize shadowOffset,
                                        float shadowBlur);
  // One line, centred, white on an opaque black shadow.
  static Ref<VxLabelFX> labelWithString(const std::string& string, const std::string& fontName, float fontSize,
                                        CGSize shadowOffset, float shadowBlur);

  virtual bool initWithNSString(const std::string& string, CGSize dimensions, int alignment,
                                const std::string& fontName, float fontSize, CGSize shadowOffset, float shadowBlur,
                                _vxColor4B shadowColor, _vxColor4B fillColor);
  virtual bool initWithNSString(const std::string& string, const std::string& fontName, float fontSize,
                                CGSize shadowOffset, float shadowBlur, _vxColor4B shadowColor,
                                _vxColor4B fillColor);
  bool initWithNSString(const std::string& string, CGSize dimensions, int alignment, const std::string& fontName,
                        float fontSize, CGSize shadowOffset, float shadowBlur);
  bool initWithNSString(const std::string& string, const std::string& fontName, float fontSize,
                        CGSize shadowOffset, float shadowBlur);

  // Renders the shadowed text, even when it is unchanged. Without a texture
  // (unknown font, a box side below one pixel) the label shows nothing and
  // its content size is zero.
  void setString(const std::string& string) override;

  const _vxColor4B& shadowColor() const { return shadowColor_; }
  // Stores the colour and renders (always).
  void setShadowColor(const _vxColor4B& color);
  const _vxColor4B& fillColor() const { return fillColor_; }
  // Stores the colour and renders (always).
  void setFillColor(const _vxColor4B& color);

  // A shadowed texture holds premultiplied colours: it draws with (ONE,
  // ONE_MINUS_SRC_ALPHA) and opacity scales its colours. Any other texture
  // (a base setter's plain rendering) as the sprite decides.
  void updateBlendFunc() override;

  // The stored shadow offset and blur, in pixels.
  const CGSize& shadowOffsetInPixels() const { return pixelShadowOffset_; }
  float shadowBlurInPixels() const { return pixelShadowBlur_; }

 private:
  void storeShadow(CGSize shadowOffset, float shadowBlur, _vxColor4B shadowColor, _vxColor4B fillColor);

  // Its font size is in pixels.
  float fontUnitsPerPoint() const override;
  // Renders the shadowed text again (a base setter's plain rendering would
  // read the pixel size as points and drop the shadow).
  void renderRaisedText() override;

  CGSize pixelShadowOffset_{};
  float pixelShadowBlur_ = 0;
  _vxColor4B shadowColor_{};
  _vxColor4B fillColor_{};
  VxTexture2D* shadowedTexture_ = nullptr;  // the last shadowed texture made; not retained
};
