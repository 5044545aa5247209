/*
 * Assembles a worn piece's icon from tagged child nodes. Each setter that draws stores its value
 * and swaps the children it is responsible for, so a value can be changed later without rebuilding
 * the icon.
 */
#include "items/Equipment.h"

#include <fmt/format.h>

#include "items/ItemTray.h"
#include "items/itemIconLook.h"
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
  // The picture's tag is left out on purpose: a dragged icon loses its frame and level, while the
  // picture goes on following the finger.
  for (int tag : {kFrameTag, kGlyphTag, kLevelTag}) {
    if (VxNode* child = getChildByTag(tag)) child->setVisible(visible);
  }
  if (VxNode* select = getChildByTag(kSelectTag)) select->setVisible(false);
}

void Equipment::setQuality(std::int32_t quality) {
  quality_ = quality;
  itemicon::showQualityFrames(*this, quality, kFrameZ);
}

void Equipment::setLevel(std::int32_t level) {
  level_ = level;
  itemicon::showLevelNumber(*this, level, kNumberZ);
}

void Equipment::setEid(std::int32_t eid) {
  eid_ = eid;
  // The old picture goes before the id is checked, so an id of 0 leaves the icon without one.
  removeChildByTag(kPictureTag, true);
  if (eid < 1) return;
  gameui::addChildToCenter(*this, gameui::EquipmentIconViewerContent::create(eid), kPictureZ, kPictureTag);
}
