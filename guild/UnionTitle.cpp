/*
 * Builds a stretched title bar and places text labels on it; init sets the font, colour and height
 * first, because addHeader reads them for the title and for later headers.
 */
#include "guild/UnionTitle.h"

#include "engine/nodes/VxLabelTTF.h"
#include "ui/NodeCentring.h"
#include "ui/uiDevice.h"

namespace {

constexpr _vxColor3B kUnionTitleColour{64, 21, 12};

}  // namespace

Ref<UnionTitle> UnionTitle::titleWithWidth(float width, const std::string& title) {
  Ref<UnionTitle> bar = node();
  if (!bar || !bar->initWithWidth(width, title)) return nullptr;
  return bar;
}

bool UnionTitle::initWithWidth(float width) { return initWithWidth(width, std::string()); }

bool UnionTitle::initWithWidth(float width, const std::string& title) {
  if (!init()) return false;
  const bool pad = gameui::onPad();
  fontName_ = "Verdana-Bold";
  fontSize_ = pad ? 16.0f : 8.0f;
  fontColor_ = kUnionTitleColour;
  setContentSize(CGSize{width, pad ? 29.0f : 14.5f});
  if (Ref<VxSprite> back = VxSprite::spriteWithFile(kBackground)) {
    const float pictureWidth = back->contentSize().width;
    // Only the width is stretched: a picture 100 wide on a bar of 250 gets 2.5. A zero width is
    // skipped, as it can't be divided by.
    if (pictureWidth > 0) back->setScaleX(width / pictureWidth);
    gameui::addChildToCenter(*this, back, 0);
  }
  titleLabel_ = nullptr;
  if (!title.empty()) titleLabel_ = addHeader(title, width / 2);
  return true;
}

Ref<VxLabelTTF> UnionTitle::addHeader(const std::string& text, float x) {
  // The font is read here, so changing it later leaves existing headers as they were.
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, fontName_, fontSize_);
  if (!label) return nullptr;
  label->setColor(fontColor_);
  label->setPosition(CGPoint{x, contentSize().height / 2});
  addChild(label, 1);
  return label;
}
