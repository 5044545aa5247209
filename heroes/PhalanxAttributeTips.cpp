/*
 * Builds a bonus box out of a top, a stretched middle and a bottom image, with one label over
 * them. The pieces are made once in init and stay hidden; each setLayerWithAttribute call then
 * resizes them to the number of lines and shows the box, or hides it when there are no lines.
 */
#include "heroes/PhalanxAttributeTips.h"

#include "heroes/phalanxState.h"
#include "ui/uiDevice.h"

bool PhalanxAttributeTips::init() {
  if (!VxLayer::init()) return false;
  const bool pad = gameui::onPad();
  defaultHeight_ = pad ? 10 : 5;
  rowHeight_ = pad ? 13 : 6;
  setContentSize(CGSize{pad ? 140.0f : 70.0f, defaultHeight_});
  topSprite_ = VxSprite::spriteWithFile(kTopImage);
  contentSprite_ = VxSprite::spriteWithFile(kContentImage);
  Ref<VxSprite> bottom = VxSprite::spriteWithFile(kBottomImage);
  if (topSprite_) topSprite_->setAnchorPoint(CGPoint{0, 1});
  if (contentSprite_) {
    contentSprite_->setAnchorPoint(CGPoint{0, 0});
    contentSprite_->setPosition(CGPoint{0, defaultHeight_ / 2});
  }
  if (bottom) {
    bottom->setAnchorPoint(CGPoint{0, 0});
    bottom->setPosition(CGPoint{0, 0});
  }
  for (const Ref<VxSprite>& sprite : {contentSprite_, bottom, topSprite_}) {
    if (!sprite) continue;
    if (!pad) sprite->setScaleX(0.8f);
    addChild(sprite);
  }
  label_ = VxLabelTTF::labelWithString("", "Helvetica", 10, CGSize{pad ? 120.0f : 60.0f, 0}, 0);
  if (label_) {
    label_->setAnchorPoint(CGPoint{0, 0});
    label_->setPosition(CGPoint{pad ? 10.0f : 5.0f, defaultHeight_ / 2});
    if (!pad) label_->setScale(0.5f);
    addChild(label_);
  }
  setVisible(false);
  return true;
}

void PhalanxAttributeTips::setLayerWithAttribute(const std::string& bonusText, bool isEye, CGPoint slotPoint) {
  const std::vector<std::string> lines = phalanx::tipLines(bonusText);
  if (lines.empty()) {
    setVisible(false);
    return;
  }
  const bool pad = gameui::onPad();
  const float rows = static_cast<float>(lines.size());
  const float width = pad ? 140.0f : 70.0f;
  // Three lines on the pad give 3 * 13 + 10 = 49: the middle is stretched to 39, from 5 up to 44,
  // and the top image hangs down from 49.
  const float height = rows * rowHeight_ + defaultHeight_;
  setContentSize(CGSize{width, height});
  if (topSprite_) topSprite_->setPosition(CGPoint{0, height});
  if (contentSprite_) {
    const float own = contentSprite_->contentSize().height;
    if (own > 0) contentSprite_->setScaleY((height - defaultHeight_) / own);
  }
  if (label_) {
    std::string text;
    for (const std::string& line : lines) {
      if (!text.empty()) text += '\n';
      text += line;
    }
    // The phone's label is drawn at half scale, so its box is given at double size: three lines
    // get 120 by 36, which covers 60 by 18 on the screen.
    label_->setDimensions(CGSize{120, (pad ? 1 : 2) * rows * rowHeight_});
    label_->setString(text);
    label_->setColor(isEye ? kEyeColor : kNormalColor);
  }
  setPosition(pad ? CGPoint{slotPoint.x - width / 2, slotPoint.y + height + 70}
                  : CGPoint{slotPoint.x - width / 2 + 10, slotPoint.y + height + 35});
  setVisible(true);
}
