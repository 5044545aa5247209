/*
 * Draws one equipment piece as a stack of children: part picture at the bottom, then the quality
 * frames, the icon and the level number. Each setter stores its value and replaces only its own
 * layer, so one can be called again without piling up children.
 */
#include "items/Accoutre.h"

#include <fmt/format.h>

#include "data/PlayerDataHelper.h"
#include "engine/nodes/VxSprite.h"
#include "items/itemIconLook.h"
#include "items/jewelWindowLayout.h"
#include "ui/EquipmentIconViewerContent.h"
#include "ui/NodeCentring.h"

bool Accoutre::init() {
  if (!Widget::init()) return false;
  setTouchEvent(true);
  setContentSize(CGSize{jewelwindow::scaled(kSide), jewelwindow::scaled(kSide)});
  return true;
}

void Accoutre::showWithInfo(const platform::Value& piece) {
  // Anything but a dictionary leaves the piece shown before untouched. Selection is not part of
  // the data, so it carries over to a new piece.
  if (!piece.is_object()) return;
  setPart(playerhelper::intForKey(piece, "part"));
  setLevel(playerhelper::intForKey(piece, "level"));
  setQuality(playerhelper::intForKey(piece, "quality"));
  setEid(playerhelper::intForKey(piece, "eid"));
  setUeid(playerhelper::intForKey(piece, "ueid"));
}

void Accoutre::setPart(std::int32_t part) {
  part_ = part;
  if (partPicture_) partPicture_->removeFromParentAndCleanup(true);
  partPicture_ = VxSprite::spriteWithFile(fmt::format("images/ui/panel/character_panel/eq{}.png", part));
  gameui::addChildToCenter(*this, partPicture_, 0);
}

void Accoutre::setQuality(std::int32_t quality) {
  quality_ = quality;
  // Both frames go before the range check, so a negative quality also clears the old ones.
  removeChildByTag(kQualityFrameTag, true);
  removeChildByTag(kSelectFrameTag, true);
  if (quality < 0) return;
  gameui::addChildToCenter(*this, VxSprite::spriteWithFile(fmt::format("images/ui/common/quality{}.png", quality)),
                           kFrameZ, kQualityFrameTag);
  if (Ref<VxSprite> selected = VxSprite::spriteWithFile(fmt::format("images/ui/common/quality{}Select.png", quality))) {
    gameui::addChildToCenter(*this, selected, kFrameZ, kSelectFrameTag);
  }
  // Applies the stored selection to the new frames, which would otherwise ignore it.
  setSelected(selected_);
}

void Accoutre::setLevel(std::int32_t level) {
  level_ = level;
  itemicon::showLevelNumber(*this, level, kLevelZ);
}

void Accoutre::setEid(std::int32_t eid) {
  eid_ = eid;
  if (icon_) icon_->removeFromParentAndCleanup(true);
  // Cleared before the early return, so an id of 0 leaves no reference to the removed icon.
  icon_ = nullptr;
  if (eid < 1) return;
  icon_ = gameui::EquipmentIconViewerContent::create(eid);
  gameui::addChildToCenter(*this, icon_, kIconZ);
}

void Accoutre::setSelected(bool selected) {
  selected_ = selected;
  // Either frame may be absent, as after a negative quality, hence the null checks.
  if (VxNode* frame = getChildByTag(kQualityFrameTag)) frame->setVisible(!selected);
  if (VxNode* focused = getChildByTag(kSelectFrameTag)) focused->setVisible(selected);
}
