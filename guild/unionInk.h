#pragma once
// The guild pages' colours, one choice for all of them: dark ink for text on
// parchment and on the light faces (a selected tab, an activity row), the
// light ink for text on the dark page panel, and that panel itself, opaque,
// so that a page reads the same inside the tab bar and on its own.

#include "engine/nodes/VxLabelFX.h"
#include "engine/support/vxTypes.h"

inline constexpr _vxColor3B kUnionDarkInk{0x2E, 0x13, 0x08};
inline constexpr _vxColor3B kUnionLightInk{0xEF, 0xE3, 0xCE};
inline constexpr _vxColor4B kUnionPageBack{59, 55, 45, 255};

// A heading on a gold bar: dark letters with a light glow, where light ones
// would fade into the bar. The bar is drawn thicker than its picture
// (kUnionGoldBarThickening), so that the letters stand wholly on it.
inline constexpr float kUnionGoldBarThickening = 1.6f;
inline void inkGoldBarHeading(VxLabelFX& label) {
  label.setShadowColor(_vxColor4B{255, 244, 214, 200});
  label.setFillColor(_vxColor4B{kUnionDarkInk.r, kUnionDarkInk.g, kUnionDarkInk.b, 255});
}
