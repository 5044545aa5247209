/*
 * Builds a tab's face in one call; the selected flag picks both the picture and the label's
 * colour, and nothing here changes them afterwards.
 */
#include "social/SocialityTab.h"

#include "engine/nodes/VxLabelTTF.h"
#include "ui/uiDevice.h"

Ref<SocialityTab> SocialityTab::initWithName(const std::string& name, float width, bool selected) {
  Ref<SocialityTab> tab = node();
  if (!tab) return nullptr;
  const bool pad = gameui::onPad();
  const CGSize size{width, pad ? 25.0f : 12.5f};
  tab->setContentSize(size);
  if (Ref<VxSprite> back = VxSprite::spriteWithFile(selected ? kSelectedImage : kNormalImage)) {
    back->setAnchorPoint(CGPoint{0, 0});
    const CGSize picture = back->contentSize();
    // Scale is wanted size over picture size: a picture 50 wide on a tab 100 wide gets 2. The
    // checks avoid dividing by zero.
    if (picture.width > 0) back->setScaleX(width / picture.width);
    if (picture.height > 0) back->setScaleY(size.height / picture.height);
    tab->addChild(back);
  }
  tab->label_ = VxLabelTTF::labelWithString(name, "Verdana-Bold", pad ? 16.0f : 7.0f);
  if (tab->label_) {
    tab->label_->setColor(selected ? kSelectedColour : kNormalColour);
    tab->label_->setPosition(CGPoint{width / 2, size.height / 2});
    tab->addChild(tab->label_, 1);
  }
  return tab;
}
