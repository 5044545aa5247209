/*
 * Draws a level as sprites cut from one digit strip, whose cell sizes depend on the device.
 * showLevelNumber clears the previous glyph and number, hangs the glyph in the top-left corner,
 * then lays the digits out from right to left in an inner node. The outer number node gets its
 * size once the digits are counted, and the inner node is shifted to its right edge.
 */
#include "items/jewelLevelNumber.h"

#include <string>

#include "engine/core/VxNode.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "ui/uiDevice.h"

namespace jewellevel {

namespace {

// One cell of the strip; none when the strip is missing (an untextured
// sprite would draw a solid block).
Ref<VxSprite> jewelLevelStripCell(const Ref<VxTexture2D>& strip, const CGRect& cell) {
  return strip ? VxSprite::spriteWithTexture(strip, cell) : nullptr;
}

}  // namespace

float digitWidth() { return gameui::onPad() ? 15.0f : 7.5f; }
float glyphHeight() { return gameui::onPad() ? 25.0f : 12.5f; }
float digitHeight() { return gameui::onPad() ? 20.0f : 10.0f; }

void showLevelNumber(VxNode& icon, std::int32_t level, int z) {
  // Removed before the level is tested, so a level below 1 clears the old number and repeated
  // calls do not stack sprites.
  icon.removeChildByTag(kGlyphTag, true);
  icon.removeChildByTag(kNumberTag, true);
  if (level < 1) return;
  const float w = digitWidth();
  const float g = digitHeight();
  const float top = icon.contentSize().height;
  const Ref<VxTexture2D> strip = VxTextureCache::sharedTextureCache()->addImage(kDigitStrip);

  if (Ref<VxSprite> glyph = jewelLevelStripCell(strip, CGRect{{10 * w, 0}, {w, glyphHeight()}})) {
    glyph->setAnchorPoint(CGPoint{0, 1});
    glyph->setPosition(CGPoint{0, top});
    icon.addChild(glyph, z, kGlyphTag);
  }

  // The digits from the last one leftwards, each anchored on its right edge.
  Ref<VxSprite> inner = VxSprite::node();
  Ref<VxSprite> number = VxSprite::node();
  if (!inner || !number) return;
  int count = 0;
  float x = 0;
  // Level 120 on a pad gives 0, 2 and 1 at x = 0, -15 and -30. The test at the bottom lets a
  // one-digit level draw its digit before the loop ends.
  for (std::int32_t rest = level;; rest /= 10) {
    if (Ref<VxSprite> digit = jewelLevelStripCell(strip, CGRect{{static_cast<float>(rest % 10) * w, 0}, {w, g}})) {
      digit->setAnchorPoint(CGPoint{1, 0.5f});
      digit->setPosition(CGPoint{x, 0});
      inner->addChild(digit, 0);
    }
    ++count;
    x -= w;
    if (rest < 10) break;
  }
  number->setContentSize(CGSize{w * static_cast<float>(count), g});
  // For 120 on a pad the width is 45, so the digits' right edges land at 45, 30 and 15, inside the
  // number node; half the height centres them vertically.
  inner->setPosition(CGPoint{number->contentSize().width, g / 2});
  number->addChild(inner, 1);
  number->setAnchorPoint(CGPoint{0, 1});
  number->setPosition(CGPoint{w, top});
  icon.addChild(number, z, kNumberTag);
}

}  // namespace jewellevel
