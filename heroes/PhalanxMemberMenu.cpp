/*
 * Builds a hero's card from a background, an icon and a hidden mark that setInArray switches, and
 * registers the tutorial hero's card when it enters.
 */
#include "heroes/PhalanxMemberMenu.h"

#include "heroes/phalanxState.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

Ref<PhalanxMemberMenu> PhalanxMemberMenu::menuWithRoleId(std::int32_t roleId) {
  Ref<PhalanxMemberMenu> menu = make<PhalanxMemberMenu>();
  return menu->initWithRoleId(roleId) ? menu : nullptr;
}

bool PhalanxMemberMenu::initWithRoleId(std::int32_t roleId) {
  const bool pad = gameui::onPad();
  if (!initWithFile(kBackgroundImage)) {
    // Without the background picture the card still needs a size: its children are placed by it,
    // and the member list tests touches against its box.
    if (!init()) return false;
    setContentSize(pad ? CGSize{86, 66} : CGSize{40, 30});
  }
  setTag(roleId);
  // Widens the card as drawn; the places below are worked out from the unscaled size.
  if (!pad) setScaleX(1.1f);
  const CGSize size = contentSize();
  characterIcon_ = gameui::RoleIconViewerContent::create(roleId, 2);
  if (characterIcon_) {
    characterIcon_->setPosition(CGPoint{size.width / 2, size.height / 2});
    addChild(characterIcon_);
  }
  inIcon_ = VxSprite::spriteWithFile(kInImage);
  if (inIcon_) {
    inIcon_->setVisible(false);
    // In the card's top right corner; the phone's mark is larger, for its word.
    inIcon_->setPosition(pad ? CGPoint{size.width - 15, size.height - 17} : CGPoint{size.width - 8, size.height - 8});
    addChild(inIcon_);
  }
  return true;
}

void PhalanxMemberMenu::onEnter() {
  VxSprite::onEnter();
  // Compares role ids: initWithRoleId stored the hero's as the tag.
  if (tag() != phalanx::kIntroRoleId) return;
  phalanx::setIntroMember(this);
  if (Intro* intro = Intro::share()) intro->runIntroTager(this, phalanx::kIntroMemberStep);
}

void PhalanxMemberMenu::setInArray(bool in) {
  inArray_ = in;
  if (inIcon_) inIcon_->setVisible(in);
}
