/*
 * Resets a text's appearance to zero values, so a reused definition keeps nothing old; the named
 * initialiser resets first, then stores font and size.
 */
#include "engine/render/VxFontDefinition.h"

bool VxFontDefinition::init() {
  fontName_.clear();
  fontSize_ = 0;
  alignment_ = vertAlignment_ = lineBreakMode_ = 0;
  dimensions_ = CGSize{};
  fontFillColor_ = _vxColor3B{};
  shadow_ = _vxFontShadow{};
  stroke_ = _vxFontStroke{};
  return true;
}

bool VxFontDefinition::initWithFontName(const std::string& fontName, int fontSize) {
  if (!init()) return false;
  fontName_ = fontName;
  fontSize_ = fontSize;
  return true;
}
