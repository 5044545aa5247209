#include "heroes/FunctionButton.h"

#include "engine/nodes/VxLabelTTF.h"
#include "ui/LineFitting.h"
#include "ui/uiDevice.h"

namespace {

const _vxColor3B kFunctionInfoColour{220, 220, 220};

// The plate and the icons are drawn at the pad's points on both devices (the
// older character panel shows them so); the phone's button is half as big.
float functionPictureScale() { return gameui::onPad() ? 1.0f : 0.5f; }

}  // namespace

Ref<FunctionButton> FunctionButton::makeWeapon() {
  Ref<FunctionButton> button = node();
  if (button) button->setFunc(kWeapon);
  return button;
}

Ref<FunctionButton> FunctionButton::makeFate() {
  Ref<FunctionButton> button = node();
  if (button) button->setFunc(kFate);
  return button;
}

bool FunctionButton::init() {
  if (!VxSimpleButton::init()) return false;
  setPriority(kTouchPriority);
  setTouchScale(kPressedScale);
  if (Ref<VxSprite> plate = VxSprite::spriteWithFile(kPlate)) {
    plate->setScale(functionPictureScale());
    setContentSize(CGSize{plate->contentSize().width * functionPictureScale(),
                          plate->contentSize().height * functionPictureScale()});
    plate->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
    addChild(plate, kPlateZ);
  }
  return true;
}

void FunctionButton::onEnter() {
  VxSimpleButton::onEnter();
  removeChildByTag(kIconTag, true);
  const char* file = func_ == kWeapon ? kWeaponIcon : func_ == kFate ? kFateIcon : nullptr;
  if (!file) return;
  if (Ref<VxSprite> icon = VxSprite::spriteWithFile(file)) {
    icon->setScale(functionPictureScale());
    icon->setPosition(
        CGPoint{icon->contentSize().width * functionPictureScale() / 2, contentSize().height / 2});
    addChild(icon, kIconZ, kIconTag);
  }
}

VxLabelTTF* FunctionButton::infoLabel() const { return dynamic_cast<VxLabelTTF*>(getChildByTag(kInfoTag)); }

void FunctionButton::setInfo(const std::optional<std::string>& text) {
  if (!text) return;
  VxLabelTTF* label = infoLabel();
  if (!label) {
    const bool pad = gameui::onPad();
    Ref<VxLabelTTF> made = VxLabelTTF::labelWithString("", "Verdana-Bold", 16);
    if (!made) return;
    made->setColor(kFunctionInfoColour);
    made->setAnchorPoint(CGPoint{0, 0.5f});
    made->setPosition(CGPoint{pad ? 61.0f : 30.5f, contentSize().height / 2});
    if (!pad) made->setScale(0.5f);
    addChild(made, kInfoZ, kInfoTag);
    label = made.get();
  }
  label->setString(*text);
  fitInfo();
}

void FunctionButton::fitInfo() {
  VxLabelTTF* label = infoLabel();
  if (!label) return;
  // The plate's ends are half circles: the text stops a third of its height
  // short of the right end.
  const CGSize size = contentSize();
  gameui::narrowToRoom(*label, size.width - label->position().x - size.height / 3);
}

void FunctionButton::descendantResized(VxNode* node) {
  // A phone raised the line's letters once the panel's scale was known.
  if (node && node == infoLabel()) {
    fitInfo();
    return;
  }
  vxTellResized(node, this);
}
