#include "items/itemIconLook.h"

#include <fmt/format.h>

#include "engine/core/VxNode.h"
#include "engine/nodes/VxSprite.h"
#include "items/ItemTray.h"
#include "ui/NodeCentring.h"
#include "ui/uiDevice.h"

namespace itemicon {

void showQualityFrames(VxNode& icon, std::int32_t quality, int z) {
  icon.removeChildByTag(kFrameTag, true);
  icon.removeChildByTag(kSelectFrameTag, true);
  if (Ref<VxSprite> frame = VxSprite::spriteWithFile(fmt::format("images/ui/common/quality{}.png", quality))) {
    gameui::addChildToCenter(icon, frame, z, kFrameTag);
  }
  if (Ref<VxSprite> select = VxSprite::spriteWithFile(fmt::format("images/ui/common/quality{}Select.png", quality))) {
    select->setVisible(false);
    gameui::addChildToCenter(icon, select, z, kSelectFrameTag);
  }
}

void showLevelNumber(VxNode& icon, std::int32_t level, int z) {
  icon.removeChildByTag(kGlyphTag, true);
  icon.removeChildByTag(kNumberTag, true);
  if (level < 1) return;
  const bool pad = gameui::onPad();
  const float cell = pad ? 15.0f : 7.5f;
  const float top = icon.contentSize().height;
  const CGRect glyphRect = pad ? CGRect{{150, 0}, {15, 25}} : CGRect{{75, 0}, {7.5f, 12.5f}};
  if (Ref<VxSprite> glyph = VxSprite::spriteWithFile(kDigitStrip, glyphRect)) {
    glyph->setAnchorPoint(CGPoint{0, 1});
    glyph->setPosition(CGPoint{0, top});
    icon.addChild(glyph, z, kGlyphTag);
  }
  if (Ref<VxSprite> number = digitStripNumber(kDigitStrip, level)) {
    // Below the quality frame's rim (its border and inner line, under a
    // tenth of its side), which runs along the icon's top edge: hung from
    // the edge, the digits crossed it.
    const float rim = frameRim(top);
    number->setAnchorPoint(CGPoint{0, 1});
    number->setPosition(CGPoint{cell, top - rim});
    icon.addChild(number, z, kNumberTag);
  }
}

}  // namespace itemicon
