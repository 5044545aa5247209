/*
 * Pairs an icon with a number label and flashes the label when the amount changes. Both
 * setMoneyValue forms write the text first and then call changeValue, which decides on the flash,
 * stores the amount and resizes the node. The setters use the icon and label unchecked, so init
 * must have succeeded before them. The text form detaches the icon and no method here adds it
 * back, so a display cannot return to the icon form.
 */
#include "ui/GameMoney.h"

#include <algorithm>
#include <vector>

#include "engine/actions/VxCallBlockN.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace gameui {
namespace {

// The kinds double as image numbers in iconPath, and nameKey has a case for each, so a new kind
// needs a change in both places.
constexpr int kFirstKind = 1;
constexpr int kLastKind = 6;
constexpr float kFlashStep = 0.2f;
constexpr int kFlashes = 3;

bool isKnownKind(int type) { return type >= kFirstKind && type <= kLastKind; }

// An action that tints the node it runs on.
Ref<VxFiniteTimeAction> tint(_vxColor3B color) {
  // The colour is captured by value because the block runs later, after tint has returned.
  return VxCallBlockN::actionWithBlock([color](VxNode* node) {
    if (auto* rgba = dynamic_cast<VxNodeRGBA*>(node)) rgba->setColor(color);
  });
}

}  // namespace

GameMoney::~GameMoney() {
  if (txt_) txt_->stopAllActions();
}

Ref<GameMoney> GameMoney::gameMoneyWithType(int type, int value) {
  auto money = node();
  if (!money) return nullptr;
  money->setType(type);
  money->setMoneyValue(value);
  return money;
}

Ref<GameMoney> GameMoney::gameStringWithType(int, int value) {
  auto money = node();
  if (!money) return nullptr;
  money->setMoneyValue(value);
  return money;
}

bool GameMoney::init() {
  if (!VxSprite::init()) return false;
  const bool pad = onPad();
  // A missing image leaves an icon of no size rather than no icon.
  sprite_ = VxSprite::spriteWithFile(iconPath(kFirstKind));
  if (!sprite_) sprite_ = makeNode<VxSprite>();
  if (!sprite_) return false;
  const CGSize icon = sprite_->contentSize();
  sprite_->setAnchorPoint(CGPoint{0, 0.5f});
  sprite_->setPosition(CGPoint{0, icon.width / 2});
  addChild(sprite_);

  const float shadow = pad ? 2 : 1;
  txt_ = VxLabelFX::labelWithString("0", "Verdana-Bold", 15, CGSize{shadow, shadow}, 0.2f,
                                    _vxColor4B{0, 0, 0, 128}, _vxColor4B{254, 237, 131, 255});
  if (!txt_) return false;
  txt_->setVerticalAlignment(kVxAlignMiddle);
  txt_->setHorizontalAlignment(kVxAlignLeft);
  txt_->setAnchorPoint(CGPoint{0, 0.5f});
  // A 20-point icon puts the label at x 21 on a phone and 22 on a pad. This is worked out once, so
  // a later setType does not shift the label.
  txt_->setPosition(CGPoint{sprite_->position().x + icon.width + (pad ? 2 : 1), sprite_->position().y});
  addChild(txt_);
  return true;
}

std::string GameMoney::iconPath(int type) {
  return "images/ui/object-icon/" + std::to_string(isKnownKind(type) ? type : kFirstKind) + ".png";
}

std::string GameMoney::nameKey(int type) {
  switch (type) {
    case 1:
      return "money_coin1";
    case 2:
      return "money_coin2";
    case 3:
      return "money_coin3";
    case 4:
      return "money_exp";
    case 5:
      return "money_sit_exp";
    case 6:
      return "money_train";
    default:
      return {};
  }
}

void GameMoney::setType(int type) {
  // The kind is stored as given: setType(9) loads "1.png" but type() returns 9. If no texture
  // comes back, the former picture stays.
  type_ = type;
  // The texture only: the icon keeps its rectangle and position.
  if (auto texture = VxTextureCache::sharedTextureCache()->addImage(iconPath(type)))
    sprite_->setTexture(texture);
}

void GameMoney::setMoneyValue(int value) {
  txt_->setString(getMoneyString(value));
  changeValue(value);
}

void GameMoney::setMoneyValue(int type, int value) {
  // On a second call the icon is already detached, so the removal is skipped.
  if (sprite_->parent() == this) removeChild(sprite_, true);
  txt_->setPosition(CGPoint{0, txt_->position().y});
  txt_->setString(getMoneyString(type, value));
  changeValue(value);
}

void GameMoney::changeValue(int value) {
  // The comparison must come before the store, or no change would ever be seen: 10 after 10 stays
  // still, 12 after 10 flashes. The size comes from rect(), which measures the label, so callers
  // set the new string beforehand.
  if (value != moneyValue_) txt_->runAction(getActionWithType(1));
  moneyValue_ = value;
  setContentSize(rect());
}

std::string GameMoney::getMoneyString(int value) { return formatText("%d ", {value}); }

std::string GameMoney::getMoneyString(int type, int value) {
  const std::string key = nameKey(type);
  // A kind without a name skips the lookup and leaves the front empty: kind 9 with 5 reads " : 5".
  return formatText("%@ : %d", {key.empty() ? std::string() : localizedText(key), value});
}

Ref<VxAction> GameMoney::getActionWithType(int colorType) {
  const _vxColor3B flash = colorType == 1 ? kGreenTint : kRedTint;
  std::vector<Ref<VxFiniteTimeAction>> steps;
  for (int i = 0; i < kFlashes; ++i) {
    steps.push_back(VxDelayTime::actionWithDuration(kFlashStep));
    steps.push_back(tint(flash));
    steps.push_back(VxDelayTime::actionWithDuration(kFlashStep));
    // Every round ends in the default tint, so a colour set earlier by setTxtRed or setTxtGreen is
    // lost once a flash has run.
    steps.push_back(tint(kDefaultTint));
  }
  return VxSequence::actionWithArray(steps);
}

void GameMoney::setTxtDef() { txt_->setColor(kDefaultTint); }
void GameMoney::setTxtRed() { txt_->setColor(kRedTint); }
void GameMoney::setTxtGreen() { txt_->setColor(kGreenTint); }

CGSize GameMoney::rect() const {
  const CGSize icon = sprite_->contentSize();
  const CGSize label = txt_->contentSize();
  const float least = onPad() ? kPadMinWidth : kPhoneMinWidth;
  // An icon 20 wide with a label 12 wide gives 32, raised to 40 on a phone; with a label 30 wide
  // it gives 50, which stands there but becomes 80 on a pad.
  return CGSize{std::max(icon.width + label.width, least),
                icon.height > label.height ? icon.height : label.height};
}

}  // namespace gameui
