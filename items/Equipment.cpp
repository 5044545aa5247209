#include "items/Equipment.h"

#include <fmt/format.h>

#include "items/ItemTray.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/NodeCentring.h"
#include "ui/uiDevice.h"

Ref<Equipment> Equipment::getEquipment(std::int32_t rid, std::int32_t eid, std::int32_t ueid, std::int32_t part,
                                       std::int32_t level, std::int32_t quality) {
  Ref<Equipment> icon = node();
  if (!icon) return nullptr;
  icon->setRid(rid);
  icon->setEid(eid);
  icon->setUeid(ueid);
  icon->setPart(part);
  icon->setLevel(level);
  icon->setQuality(quality);
  return icon;
}

bool Equipment::init() {
  if (!VxSprite::init()) return false;
  const float side = gameui::onPad() ? 86 : 43;
  setContentSize(CGSize{side, side});
  return true;
}

void Equipment::showOther(bool visible) {
  for (int tag : {kFrameTag, kGlyphTag, kLevelTag}) {
    if (VxNode* child = getChildByTag(tag)) child->setVisible(visible);
  }
  if (VxNode* select = getChildByTag(kSelectTag)) select->setVisible(false);
}

void Equipment::setQuality(std::int32_t quality) {
  quality_ = quality;
  removeChildByTag(kFrameTag, true);
  removeChildByTag(kSelectTag, true);
  gameui::addChildToCenter(*this, VxSprite::spriteWithFile(fmt::format(kQualityFormat, quality)), kFrameZ,
                           kFrameTag);
  if (Ref<VxSprite> select = VxSprite::spriteWithFile(fmt::format(kQualitySelectFormat, quality))) {
    select->setVisible(false);
    gameui::addChildToCenter(*this, select, kFrameZ, kSelectTag);
  }
}

void Equipment::setLevel(std::int32_t level) {
  level_ = level;
  removeChildByTag(kGlyphTag, true);
  removeChildByTag(kLevelTag, true);
  if (level < 1) return;
  const bool pad = gameui::onPad();
  const float height = contentSize().height;
  const CGRect glyphRect = pad ? CGRect{{150, 0}, {15, 25}} : CGRect{{75, 0}, {7.5f, 12.5f}};
  if (Ref<VxSprite> glyph = VxSprite::spriteWithFile(kLevelStrip, glyphRect)) {
    glyph->setAnchorPoint(CGPoint{0, 1});
    glyph->setPosition(CGPoint{0, height});
    addChild(glyph, kNumberZ, kGlyphTag);
  }
  if (Ref<VxNode> digits = digitStripNumber(kLevelStrip, level)) {
    digits->setAnchorPoint(CGPoint{0, 1});
    digits->setPosition(CGPoint{pad ? 15.0f : 7.5f, height});
    addChild(digits, kNumberZ, kLevelTag);
  }
}

void Equipment::setEid(std::int32_t eid) {
  eid_ = eid;
  removeChildByTag(kPictureTag, true);
  if (eid < 1) return;
  gameui::addChildToCenter(*this, gameui::EquipmentIconViewerContent::create(eid), kPictureZ, kPictureTag);
}
