#pragma once
// The parts every item icon shares (the bag's items, the worn pieces, the
// jewel window's jewels and pieces, the jewel shop): the quality frame with
// its hidden selected frame, and the level glyph with the level's digits cut
// from the digit strip "images/ui/num/num-1.png", hung from the icon's
// top-left corner.

#include <cstdint>

class VxNode;

namespace itemicon {

inline constexpr const char* kDigitStrip = "images/ui/num/num-1.png";
inline constexpr int kFrameTag = 2007;
inline constexpr int kSelectFrameTag = 2008;
inline constexpr int kGlyphTag = 2009;
inline constexpr int kNumberTag = 2010;

// The quality frame's rim (its border and inner line) along each edge of an
// icon `side` points high: the digits drawn on an icon stand inside it.
inline constexpr float frameRim(float side) { return 0.09f * side; }

// Replaces the children tagged 2007 and 2008 with "images/ui/common/
// quality<q>.png" (shown) and "quality<q>Select.png" (hidden), centred at `z`;
// a missing picture is left out.
void showQualityFrames(VxNode& icon, std::int32_t quality, int z);

// Removes the icon's children tagged 2009 and 2010; for a level of 1 or more
// adds the glyph (anchor (0, 1) at the icon's top-left corner) and the
// number (`digitStripNumber`, anchor (0, 1), just right of the glyph and
// below the quality frame's rim, 0.09 of the icon's height) at `z`.
// Without the strip the glyph and the digits are left out.
void showLevelNumber(VxNode& icon, std::int32_t level, int z);

}  // namespace itemicon
