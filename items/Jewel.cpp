/*
 * Assembles a jewel's icon from separate children, each replaced by its own setter. The setters
 * find their old child by tag and remove or renew it, so they can be called again in any order.
 * Layering comes from z: frames at 0, picture at 1, level number at 5.
 */
#include "items/Jewel.h"

#include <fmt/format.h>

#include "items/itemIconLook.h"
#include "ui/JewlIconViewerContent.h"
#include "ui/NodeCentring.h"
#include "ui/uiDevice.h"

Ref<Jewel> Jewel::getJewel(std::int32_t ueid, std::int32_t jid, std::int32_t ujid, std::int32_t part,
                           std::int32_t level, std::int32_t quality) {
  Ref<Jewel> jewel = node();
  if (!jewel) return nullptr;
  jewel->setUeid(ueid);
  jewel->setJid(jid);
  jewel->setUjid(ujid);
  jewel->setPart(part);
  jewel->setLevel(level);
  jewel->setQuality(quality);
  return jewel;
}

bool Jewel::init() {
  if (!VxSprite::init()) return false;
  const float side = gameui::onPad() ? 86.0f : 43.0f;
  setContentSize(CGSize{side, side});
  return true;
}

// The picture's tag is left out, so the gem stays visible while frame and number are hidden. Tags
// without a child are skipped, as for a jewel below level 1.
void Jewel::showOther(bool shown) {
  for (int tag : {kQualityFrameTag, itemicon::kGlyphTag, itemicon::kNumberTag}) {
    if (VxNode* child = getChildByTag(tag)) child->setVisible(shown);
  }
  if (VxNode* selected = getChildByTag(kSelectFrameTag)) selected->setVisible(false);
}

// Both old frames are removed before loading, so a quality without pictures does not keep the
// previous frame. Quality 3 loads quality3.png and quality3Select.png.
void Jewel::setQuality(std::int32_t quality) {
  quality_ = quality;
  removeChildByTag(kQualityFrameTag, true);
  removeChildByTag(kSelectFrameTag, true);
  gameui::addChildToCenter(*this, VxSprite::spriteWithFile(fmt::format("images/ui/common/quality{}.png", quality)),
                           0, kQualityFrameTag);
  if (Ref<VxSprite> selected = VxSprite::spriteWithFile(fmt::format("images/ui/common/quality{}Select.png", quality))) {
    selected->setVisible(false);
    gameui::addChildToCenter(*this, selected, 0, kSelectFrameTag);
  }
}

void Jewel::setLevel(std::int32_t level) {
  level_ = level;
  itemicon::showLevelNumber(*this, level, kLevelZ);
}

// Removal comes before the id test, so passing 0 clears the picture.
void Jewel::setJid(std::int32_t jid) {
  jid_ = jid;
  removeChildByTag(kIconTag, true);
  if (jid >= 1) gameui::addChildToCenter(*this, gameui::JewlIconViewerContent::create(jid), 1, kIconTag);
}
