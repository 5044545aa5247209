#include "ui/RoleCard.h"

#include <algorithm>

#include "ui/RoleIconViewerContent.h"
#include "ui/uiDevice.h"

namespace gameui {

namespace {

constexpr std::int32_t kRoleCardHeadType = 2;

CGPoint roleCardCentre(const VxNode& card) {
  return CGPoint{card.contentSize().width / 2, card.contentSize().height / 2};
}

}  // namespace

Ref<RoleCard> RoleCard::create(std::int32_t type) {
  auto card = node();
  if (card) card->setType(type);
  return card;
}

bool RoleCard::init() {
  if (!VxListItem::init()) return false;
  setContentSize(onPad() ? CGSize{95, 58} : CGSize{47.5f, 31});
  return true;
}

void RoleCard::onEnter() {
  VxListItem::onEnter();
  // A card that enters again keeps one pair of backgrounds and one rim.
  if (bg1_) removeChild(bg1_, true);
  if (bg2_) removeChild(bg2_, true);
  if (rim_) removeChild(rim_, true);
  const bool pad = onPad();
  bg1_ = VxSprite::spriteWithFile(pad ? kPadBackground : kPhoneBackground);
  bg2_ = VxSprite::spriteWithFile(pad ? kPadSelectedBackground : kPhoneSelectedBackground);
  rim_ = VxSprite::spriteWithFile(pad ? kPadSelectedRim : kPhoneSelectedRim);
  const CGPoint centre = roleCardCentre(*this);
  for (const Ref<VxSprite>& background : {bg1_, bg2_}) {
    if (!background) continue;
    background->setPosition(centre);
    addChild(background, 0);
  }
  // The selected pictures' rim is wider than the plain plate's border: drawn
  // at the card's size, the lit plate inside it would be narrower than the
  // cards round it. Stretched by the difference, the rim lies outside.
  const float outside = pad ? kPadSelectedRimBand - kPadPlainBorder : kPhoneSelectedRimBand - kPhonePlainBorder;
  for (VxSprite* selected : {bg2_.get(), rim_.get()}) {
    if (!selected) continue;
    const CGSize size = selected->contentSize();
    if (size.width > 0) selected->setScaleX((size.width + 2 * outside) / size.width);
    if (size.height > 0) selected->setScaleY((size.height + 2 * outside) / size.height);
  }
  if (rim_) {
    rim_->setPosition(centre);
    rim_->setVisible(isSelect());
    addChild(rim_, kRimZ);
  }
}

void RoleCard::onExit() { VxListItem::onExit(); }

void RoleCard::draw() {
  VxListItem::draw();
  if (bg1_) bg1_->setVisible(!isSelect());
  if (bg2_) bg2_->setVisible(isSelect());
  if (rim_) rim_->setVisible(isSelect());
}

void RoleCard::initFormID(std::int32_t roleId) {
  role_id_ = roleId;
  updateIcon(roleId);
}

void RoleCard::updateIcon(std::int32_t roleId) {
  if (icon_) {
    removeChild(icon_, true);
    icon_ = nullptr;
  }
  Ref<RoleIconViewerContent> icon = RoleIconViewerContent::create(roleId, kRoleCardHeadType);
  if (!icon) return;
  addChild(icon, kIconZ);
  if (!onPad()) {
    // Stretched across, but no wider than the card: a head that fills its
    // box would otherwise poke past the card's rounded ends.
    float scale = kPhoneIconScaleX;
    const float width = icon->contentSize().width;
    if (width > 0) scale = std::min(scale, contentSize().width / width);
    icon->setScaleX(scale);
  }
  icon->setPosition(roleCardCentre(*this));
  icon_ = icon;
}

}  // namespace gameui
