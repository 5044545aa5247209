/*
 * Draws a text with an optional blurred shadow into a bitmap and uploads it as a texture. Both
 * vxShadowedTextTexture forms first widen the text's size by the blur's pad and the shadow's
 * offset, one from a measured line and the other from given dimensions, then pass box and pad to
 * vxDrawShadowedText. That step rounds the box up to powers of two, places the text so that its
 * shadow fits, and returns null as soon as a size, the font, the drawing or the upload fails. No
 * state is kept here between calls.
 */
#include "engine/nodes/vxShadowedText.h"

#include <cmath>
#include <cstdint>

#include "engine/support/VxConfiguration.h"
#include "platform/text/FontRasterizer.h"

namespace {

platform::TextColor textColor(const _vxColor4F& color) { return {color.r, color.g, color.b, color.a}; }

platform::TextStyle styleFor(const std::string& fontName, float fontSize, int alignment) {
  platform::TextStyle style;
  style.fontName = fontName;
  style.fontSize = fontSize;
  // The number is cast unchecked, so vxDrawShadowedText replaces an alignment outside its range
  // before it draws.
  style.align = static_cast<platform::TextAlign>(alignment);
  style.verticalAlign = platform::TextVerticalAlign::Top;
  style.lineBreak = platform::LineBreakMode::WordWrap;
  return style;
}

}  // namespace

float vxShadowPadForBlur(float blur) {
  // Written as a negation so that a NaN blur also gives 0. From 1 pixel up the logarithm is not
  // negative: a blur of 1 gives 0.14, a blur of 10 about 1.4 + 29.9 = 31.3.
  if (!(blur >= 1)) return 0;
  return static_cast<float>(0.14 * static_cast<double>(blur) + 13.0 * std::log(static_cast<double>(blur)));
}

CGSize vxTransformDimensions(CGSize dimensions, CGSize offset, float blur) {
  const float pad = vxShadowPadForBlur(blur);
  // The magnitude is used because a shadow to the left or above needs as much room as one to the
  // right or below. With no blur, a 100 x 20 text with offset (-4, 3) needs 104 x 23.
  return CGSize{pad + dimensions.width + std::fabs(offset.width), pad + dimensions.height + std::fabs(offset.height)};
}

Ref<VxTexture2D> vxShadowedTextTexture(const std::string& string, const std::string& fontName, float fontSize,
                                       CGSize shadowOffset, float shadowBlur, const _vxColor4F* shadowColor,
                                       const _vxColor4F& fillColor) {
  const auto size =
      platform::FontRasterizer::shared().measure(string, styleFor(fontName, fontSize, kVxAlignCentre));
  // A refused measurement ends here, before any bitmap is made.
  if (!size) return nullptr;
  const CGSize box = vxTransformDimensions(*size, shadowOffset, shadowBlur);
  return vxDrawShadowedText(string, box, vxShadowPadForBlur(shadowBlur), kVxAlignCentre, fontName, fontSize,
                            shadowOffset, shadowBlur, shadowColor, fillColor);
}

Ref<VxTexture2D> vxShadowedTextTexture(const std::string& string, CGSize dimensions, int alignment,
                                       const std::string& fontName, float fontSize, CGSize shadowOffset,
                                       float shadowBlur, const _vxColor4F* shadowColor,
                                       const _vxColor4F& fillColor) {
  const CGSize box = vxTransformDimensions(dimensions, shadowOffset, shadowBlur);
  return vxDrawShadowedText(string, box, vxShadowPadForBlur(shadowBlur), alignment, fontName, fontSize,
                            shadowOffset, shadowBlur, shadowColor, fillColor);
}

Ref<VxTexture2D> vxDrawShadowedText(const std::string& string, CGSize box, float pad, int alignment,
                                    const std::string& fontName, float fontSize, CGSize shadowOffset,
                                    float shadowBlur, const _vxColor4F* shadowColor,
                                    const _vxColor4F& fillColor) {
  // Negative and NaN sides fail this test, and the next line stops oversized ones. Both must come
  // before the casts, since converting such a float to an unsigned integer is undefined.
  if (!(box.width >= 0) || !(box.height >= 0)) return nullptr;
  if (box.width >= platform::TextBitmap::kMaxSide || box.height >= platform::TextBitmap::kMaxSide) return nullptr;
  const std::uint32_t width = vxNextPowerOfTwo(static_cast<std::uint32_t>(box.width));
  const std::uint32_t height = vxNextPowerOfTwo(static_cast<std::uint32_t>(box.height));
  auto bitmap = platform::TextBitmap::make(static_cast<int>(width), static_cast<int>(height),
                                           platform::TextPixelFormat::Rgba8Premultiplied);
  if (!bitmap) return nullptr;

  platform::TextStyle style = styleFor(fontName, fontSize, alignment);
  if (alignment < kVxAlignLeft || alignment > kVxAlignRight) style.align = platform::TextAlign::Left;
  style.fill = textColor(fillColor);
  // The offset has already enlarged the box and still shifts the text below even when no shadow is
  // drawn.
  if (shadowColor != nullptr) {
    style.shadow.enabled = true;
    style.shadow.offsetX = shadowOffset.width;
    style.shadow.offsetY = shadowOffset.height;
    style.shadow.blur = shadowBlur;
    style.shadow.color = textColor(*shadowColor);
  }
  // The block sits centred between the text and its shadow horizontally, and
  // below the shadow (with half the pad) vertically.
  const float ox = shadowOffset.width;
  const float oy = shadowOffset.height;
  // An x offset of 4 moves the block 2 pixels left. With a pad of 10, a y offset of 3 gives a top
  // of 8, while -3 cancels against its magnitude and leaves half the pad, 5.
  const CGRect rect{{-0.5f * ox, 0.5f * (oy + std::fabs(oy) + pad)}, box};
  auto& rasterizer = platform::FontRasterizer::shared();
  // Measuring empty text tests the font even when there is nothing to draw. An empty string with a
  // usable font therefore gives a blank texture, not null.
  if (!rasterizer.measure("", style)) return nullptr;  // no such font, or a size it refuses
  if (!string.empty() && !rasterizer.draw(string, style, rect, *bitmap)) return nullptr;

  auto texture = make<VxTexture2D>();
  if (!texture->initWithData(bitmap->pixels.data(), kVxPixelRGBA8888, width, height, box)) return nullptr;
  return texture;
}
