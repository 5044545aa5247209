/*
 * Renders text with a blurred, coloured shadow into a texture and shows it as the sprite's image.
 * The factories build a label and run an initialiser, which sets up the base label, stores the
 * shadow in pixels and then draws through setString. Later changes of colour, and the base label's
 * raising of small letters, go through setString too, so that one method reads the stored font,
 * box, shadow and colours. It also remembers the texture it made, by which updateBlendFunc tells a
 * shadowed texture from a plain one.
 */
#include "engine/nodes/VxLabelFX.h"

#include <cmath>

#include "engine/nodes/vxShadowedText.h"
#include "engine/render/VxTexture2D.h"

namespace {
constexpr _vxColor4B kOpaqueBlack{0, 0, 0, 255};
constexpr _vxColor4B kOpaqueWhite{255, 255, 255, 255};

// Maps each channel from 0..255 to 0..1, so 51 becomes 0.2 and 255 becomes 1.
_vxColor4F floats(const _vxColor4B& c) {
  return {static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f, static_cast<float>(c.b) / 255.0f,
          static_cast<float>(c.a) / 255.0f};
}
}  // namespace

// When the initialiser returns false the new label is dropped and the caller gets null.
Ref<VxLabelFX> VxLabelFX::labelWithString(const std::string& string, CGSize dimensions, int alignment,
                                          const std::string& fontName, float fontSize, CGSize shadowOffset,
                                          float shadowBlur, _vxColor4B shadowColor, _vxColor4B fillColor) {
  auto label = make<VxLabelFX>();
  return label->initWithNSString(string, dimensions, alignment, fontName, fontSize, shadowOffset, shadowBlur,
                                 shadowColor, fillColor)
             ? label
             : nullptr;
}

Ref<VxLabelFX> VxLabelFX::labelWithString(const std::string& string, const std::string& fontName, float fontSize,
                                          CGSize shadowOffset, float shadowBlur, _vxColor4B shadowColor,
                                          _vxColor4B fillColor) {
  auto label = make<VxLabelFX>();
  return label->initWithNSString(string, fontName, fontSize, shadowOffset, shadowBlur, shadowColor, fillColor)
             ? label
             : nullptr;
}

Ref<VxLabelFX> VxLabelFX::labelWithString(const std::string& string, CGSize dimensions, int alignment,
                                          const std::string& fontName, float fontSize, CGSize shadowOffset,
                                          float shadowBlur) {
  return labelWithString(string, dimensions, alignment, fontName, fontSize, shadowOffset, shadowBlur, kOpaqueBlack,
                         kOpaqueWhite);
}

Ref<VxLabelFX> VxLabelFX::labelWithString(const std::string& string, const std::string& fontName, float fontSize,
                                          CGSize shadowOffset, float shadowBlur) {
  return labelWithString(string, fontName, fontSize, shadowOffset, shadowBlur, kOpaqueBlack, kOpaqueWhite);
}

// The base label is made with an empty text (its setString, ours, then has
// nothing to draw), and the real text is rendered once the shadow is stored.
bool VxLabelFX::initWithNSString(const std::string& string, CGSize dimensions, int alignment,
                                 const std::string& fontName, float fontSize, CGSize shadowOffset,
                                 float shadowBlur, _vxColor4B shadowColor, _vxColor4B fillColor) {
  if (!VxLabelTTF::initWithString("", fontName, fontSize, dimensions, alignment)) return false;
  storeShadow(shadowOffset, shadowBlur, shadowColor, fillColor);
  setString(string);
  return true;
}

bool VxLabelFX::initWithNSString(const std::string& string, const std::string& fontName, float fontSize,
                                 CGSize shadowOffset, float shadowBlur, _vxColor4B shadowColor,
                                 _vxColor4B fillColor) {
  // This base initialiser passes a zero box, which sends setString down its unboxed branch.
  if (!VxLabelTTF::initWithString("", fontName, fontSize)) return false;
  storeShadow(shadowOffset, shadowBlur, shadowColor, fillColor);
  setString(string);
  return true;
}

// Not virtual itself, but it calls the virtual form with colours, so a subclass overriding that
// one changes this call as well.
bool VxLabelFX::initWithNSString(const std::string& string, CGSize dimensions, int alignment,
                                 const std::string& fontName, float fontSize, CGSize shadowOffset,
                                 float shadowBlur) {
  return initWithNSString(string, dimensions, alignment, fontName, fontSize, shadowOffset, shadowBlur, kOpaqueBlack,
                          kOpaqueWhite);
}

bool VxLabelFX::initWithNSString(const std::string& string, const std::string& fontName, float fontSize,
                                 CGSize shadowOffset, float shadowBlur) {
  return initWithNSString(string, fontName, fontSize, shadowOffset, shadowBlur, kOpaqueBlack, kOpaqueWhite);
}

// Pixels per point, by which the base label multiplies its minimum size in points. A scale that is
// not positive counts as 1, which keeps that minimum above zero.
float VxLabelFX::fontUnitsPerPoint() const { return vxContentScaleFactor > 0 ? vxContentScaleFactor : 1.0f; }

// Works because setString does not compare texts: the same string is drawn again at the new
// fontSize_.
void VxLabelFX::renderRaisedText() { setString(string()); }

// Converts with the scale in force now: at scale 2 an offset of (3, -3) is kept as (6, -6) and a
// blur of 4 as 8.
void VxLabelFX::storeShadow(CGSize shadowOffset, float shadowBlur, _vxColor4B shadowColor, _vxColor4B fillColor) {
  const float scale = vxContentScaleFactor;
  pixelShadowOffset_ = CGSize{shadowOffset.width * scale, shadowOffset.height * scale};
  const float blur = shadowBlur * scale;
  // NaN needs its own test, since NaN < 0 is false.
  pixelShadowBlur_ = (std::isnan(blur) || blur < 0) ? 0.0f : blur;
  shadowColor_ = shadowColor;
  fillColor_ = fillColor;
}

void VxLabelFX::setString(const std::string& string) {
  storeString(string);
  const _vxColor4F shadow = floats(shadowColor_);
  const _vxColor4F fill = floats(fillColor_);
  Ref<VxTexture2D> texture;
  // Only a box with both sides zero counts as no box, whereas the base label's plain rendering
  // drops the box when either side is zero.
  if (dimensions_.width == 0 && dimensions_.height == 0) {
    texture = vxShadowedTextTexture(string, fontName_, fontSize_, pixelShadowOffset_, pixelShadowBlur_, &shadow, fill);
  } else {
    texture = vxShadowedTextTexture(string, dimensions_, hAlignment_, fontName_, fontSize_, pixelShadowOffset_,
                                    pixelShadowBlur_, &shadow, fill);
  }
  // Set before setTexture, so that an updateBlendFunc run from there already recognises the new
  // texture. The pointer is only compared, never dereferenced.
  shadowedTexture_ = texture.get();
  setTexture(texture);
  setTextureRect(CGRect{CGPointZero, texture ? texture->contentSize() : CGSizeZero});
}

void VxLabelFX::updateBlendFunc() {
  // The null test matters because shadowedTexture_ is null too after a failed rendering, and the
  // two would match.
  if (texture() == nullptr || texture() != shadowedTexture_) {
    VxSprite::updateBlendFunc();
    return;
  }
  // The colours already carry their alpha: white at half alpha is stored as 0.5, and multiplying
  // by alpha again would darken it to 0.25.
  setBlendFunc(_vxBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
  setOpacityModifyRGB(true);
}

// The colour is drawn into the texture, so a change needs a new one; each call costs a rendering.
void VxLabelFX::setShadowColor(const _vxColor4B& color) {
  shadowColor_ = color;
  setString(string());
}

void VxLabelFX::setFillColor(const _vxColor4B& color) {
  fillColor_ = color;
  setString(string());
}
