#pragma once
// Text textures with a coloured fill and a blurred, coloured shadow, as the
// shadowed label draws them. Every size, offset and blur here is in pixels.

#include <string>

#include "engine/render/VxTexture2D.h"
#include "engine/support/vxTypes.h"

// The room a blur of `blur` pixels needs around a text: 0 below 1 pixel, else
// 0.14 x blur + 13 x ln(blur).
float vxShadowPadForBlur(float blur);

// The box a text of `dimensions` needs with its shadow: the size plus the pad
// of `blur` plus the offset's magnitude, on each axis.
CGSize vxTransformDimensions(CGSize dimensions, CGSize offset, float blur);

// One line of `string`, centred in its padded box. `shadowColor` may be null
// (no shadow). Null when the font or size cannot be used or the box has a side
// below one pixel.
Ref<VxTexture2D> vxShadowedTextTexture(const std::string& string, const std::string& fontName, float fontSize,
                                       CGSize shadowOffset, float shadowBlur, const _vxColor4F* shadowColor,
                                       const _vxColor4F& fillColor);

// `string` word-wrapped in `dimensions` plus the pad, with this horizontal
// alignment (kVxAlign...).
Ref<VxTexture2D> vxShadowedTextTexture(const std::string& string, CGSize dimensions, int alignment,
                                       const std::string& fontName, float fontSize, CGSize shadowOffset,
                                       float shadowBlur, const _vxColor4F* shadowColor,
                                       const _vxColor4F& fillColor);

// The drawing step shared by the two above: `box` is the padded box, `pad` the
// pad of its own size step. The texture is the next power of two of the box
// on each side, its content the box. Its colours are premultiplied by alpha
// although the texture's flag says otherwise (a data upload never sets it):
// whoever draws it blends it as premultiplied.
Ref<VxTexture2D> vxDrawShadowedText(const std::string& string, CGSize box, float pad, int alignment,
                                    const std::string& fontName, float fontSize, CGSize shadowOffset,
                                    float shadowBlur, const _vxColor4F* shadowColor, const _vxColor4F& fillColor);
