#include "heroes/PhalanxInfoMenu.h"

#include <string>

#include "engine/support/VxFileUtils.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

Ref<PhalanxInfoMenu> PhalanxInfoMenu::menuWithPhalanxId(std::int32_t formationId) {
  Ref<PhalanxInfoMenu> menu = make<PhalanxInfoMenu>();
  return menu->initWithPhalanxId(formationId) ? menu : nullptr;
}

bool PhalanxInfoMenu::initWithPhalanxId(std::int32_t formationId) {
  if (!VxListItem::init()) return false;
  const bool pad = gameui::onPad();
  setTag(formationId);
  itemBg_ = VxSprite::spriteWithFile(kBackgroundImage);
  currentItemBg_ = VxSprite::spriteWithFile(kCurrentBackgroundImage);
  setContentSize(itemBg_ ? itemBg_->contentSize() : (pad ? CGSize{141, 80} : CGSize{60, 40}));
  const CGSize size = contentSize();
  for (const Ref<VxSprite>& background : {itemBg_, currentItemBg_}) {
    if (!background) continue;
    background->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(background);
  }
  if (currentItemBg_) currentItemBg_->setVisible(false);
  icon_ = VxSprite::spriteWithFile("images/ui/phalanx_icon/phalanx_" + std::to_string(formationId < 1 ? 1 : formationId) +
                                   ".png");
  if (!icon_ && formationId != 1) icon_ = VxSprite::spriteWithFile("images/ui/phalanx_icon/phalanx_1.png");
  if (icon_) {
    icon_->setPosition(pad ? CGPoint{33, 39} : CGPoint{16.5f, 19.5f});
    addChild(icon_);
  }
  study_ = VxSprite::spriteWithFile(kStudyImage);
  levelup_ = VxSprite::spriteWithFile(kLevelupImage);
  for (const Ref<VxSprite>& mark : {study_, levelup_}) {
    if (!mark) continue;
    mark->setVisible(false);
    mark->setPosition(pad ? CGPoint{102, 18} : CGPoint{51, 9});
    if (!pad) mark->setScale(1.1f);
    addChild(mark);
  }
  use_ = VxLabelTTF::labelWithString(gameui::localizedText("phalanx_use"), "Helvetica-Bold", 13);
  if (use_) {
    use_->setColor(_vxColor3B{141, 198, 60});
    use_->setAnchorPoint(CGPoint{0, 0.5f});
    use_->setVisible(false);
    use_->setPosition(pad ? CGPoint{68, 61} : CGPoint{34, 30.5f});
    if (!pad) use_->setScale(0.5f);
    addChild(use_);
  }
  title_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", 13);
  if (title_) {
    title_->setColor(kColor);
    title_->setAnchorPoint(CGPoint{0, 0.5f});
    title_->setPosition(pad ? CGPoint{68, 42} : CGPoint{34, 21});
    if (!pad) title_->setScale(0.5f);
    // The plate holds the name and level only at this size: a phone's
    // larger letters would run past it.
    title_->setKeepsReadableSize(false);
    addChild(title_);
  }
  isActive_ = false;
  isSelected_ = false;
  return true;
}

void PhalanxInfoMenu::showHighlight(bool on) {
  if (itemBg_) itemBg_->setVisible(!on);
  if (currentItemBg_) currentItemBg_->setVisible(on);
  if (title_) title_->setColor(on ? kCurrentColor : kColor);
}

void PhalanxInfoMenu::setIsActive(bool active) {
  if (use_) use_->setVisible(active);
  showHighlight(active);
  isActive_ = active;
}

void PhalanxInfoMenu::setIsSelected(bool selected) {
  isSelected_ = selected;
  if (isActive_) return;
  showHighlight(selected);
}

void PhalanxInfoMenu::setStudyShown(bool shown) {
  studyShown_ = shown;
  if (study_) study_->setVisible(shown);
}

void PhalanxInfoMenu::setLevelupShown(bool shown) {
  levelupShown_ = shown;
  if (levelup_) levelup_->setVisible(shown);
}
