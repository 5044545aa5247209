#pragma once
// The level number of a jewel or equipment icon: the level glyph and the
// level's digits cut from the digit strip "images/ui/num/num-1.png", hung
// from the icon's top-left corner. The jewel window's icons, its equipment
// column and the jewel shop draw levels this way.

#include <cstdint>

class VxNode;

namespace jewellevel {

inline constexpr const char* kDigitStrip = "images/ui/num/num-1.png";
inline constexpr int kGlyphTag = 2009;
inline constexpr int kNumberTag = 2010;

// The width of one cell of the strip (digit d at d x width, the glyph in
// cell 10), the glyph's height and the digits' height, by device.
float digitWidth();
float glyphHeight();
float digitHeight();

// Removes the icon's children tagged 2009 and 2010; for a level of 1 or more
// adds the glyph (anchor (0, 1) at the icon's top-left corner) and the
// number node (anchor (0, 1), just right of the glyph) at `z`. Without the
// strip the glyph and the digits are left out (the number node stays, empty).
void showLevelNumber(VxNode& icon, std::int32_t level, int z);

}  // namespace jewellevel
