#pragma once
// The fixed quality colours of quest, item, equipment and hero names (qualities 0 to
// 5, any other value a pale yellow) and their form in rich-text markup:
// `colorHexString` writes a colour packed as red | green << 8 | blue << 16
// (only the low 24 bits count) as "#" and six capital hexadecimal digits, red
// first (white is "#FFFFFF").

#include <cstdint>
#include <string>

#include "engine/support/vxTypes.h"

// The name colour of a quality.
_vxColor3B itemQualityColor(std::int32_t quality);
// red | green << 8 | blue << 16.
std::uint32_t packItemColor(const _vxColor3B& color);
std::string colorHexString(std::uint32_t packed);
// colorHexString of the quality's colour.
std::string itemQualityHexString(std::int32_t quality);
// `color` moved `percent` of the way toward white (0 to 100).
_vxColor3B liftedTowardWhite(const _vxColor3B& color, int percent);
// `color` lifted toward white a tenth of the way at a time until it stands
// out from `ground` by `ratio` or more (relative luminances of sRGB, each
// plus 0.05); white at the most.
_vxColor3B liftedToContrast(const _vxColor3B& color, const _vxColor3B& ground, double ratio);
// `color` darkened toward black a tenth of the way at a time until it stands
// out from `ground` by `ratio` or more; black at the most.
_vxColor3B darkenedToContrast(const _vxColor3B& color, const _vxColor3B& ground, double ratio);
// A name colour as it reads on a dark wooden board: a third of the way
// toward white, so that the deep blues, purples and reds stand off the wood.
_vxColor3B onDarkBoard(const _vxColor3B& color);
