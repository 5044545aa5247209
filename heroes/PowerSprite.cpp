/*
 * Builds a number as a row of digit sprites and shows it on a framed plate. Entering the stage
 * lays out the frame; each updatePower with a number then swaps the digits, found again by their
 * tag. PowerSprite feeds this from the shared player model, rereading the total whenever the power
 * notification arrives between onEnter and onExit.
 */
#include "heroes/PowerSprite.h"

#include "data/PlayerDataHelper.h"
#include "net/GameConnection.h"
#include "ui/uiDevice.h"

Ref<VxSprite> makePowerDigits(const std::string& file, std::int32_t value, float cellHeight) {
  const bool pad = gameui::onPad();
  const float w = pad ? 15.0f : 7.5f;
  const float h = pad ? cellHeight : cellHeight / 2;
  Ref<VxSprite> holder = VxSprite::node();
  Ref<VxNode> row = VxNode::node();
  std::int32_t n = value < 0 ? 0 : value;
  float x = 0;
  int count = 0;
  // Digits come out lowest first, so each glyph is anchored at its right edge and x steps left.
  // For 305 on the pad, 5, 0 and 3 end at x 0, -15 and -30; moving the row right by the width, 45,
  // makes them fill 0 to 45.
  while (true) {
    const auto digit = static_cast<float>(n % 10);
    if (Ref<VxSprite> glyph = VxSprite::spriteWithFile(file, CGRect{{w * digit, 0}, {w, h}})) {
      glyph->setAnchorPoint(CGPoint{1, 0.5f});
      glyph->setPosition(CGPoint{x, 0});
      row->addChild(glyph, 0);
    }
    ++count;
    // Tested after drawing, so 0 still gets one digit.
    if (n <= 9) break;
    n /= 10;
    x -= w;
  }
  const float width = w * static_cast<float>(count);
  holder->setContentSize(CGSize{width, h});
  row->setPosition(CGPoint{width, h / 2});
  holder->addChild(row, 1);
  return holder;
}

// ---------------------------------------------------------------- PowerPlate

void PowerPlate::onEnter() {
  VxSprite::onEnter();
  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackground)) {
    setContentSize(background->contentSize());
    background->setPosition(CGPoint{contentSize().width / 2, contentSize().height / 2});
    addChild(background);
  }
  if (Ref<VxSprite> title = VxSprite::spriteWithFile(kTitle)) {
    title->setAnchorPoint(CGPoint{0, 0.5f});
    title->setPosition(CGPoint{gameui::onPad() ? 75.0f : 37.5f, contentSize().height / 2});
    addChild(title);
  }
}

void PowerPlate::updatePower(std::int32_t power) {
  removeChildByTag(kDigitsTag, true);
  Ref<VxSprite> number = makePowerDigits(kDigitStrip, power, kCellHeight);
  number->setAnchorPoint(CGPoint{0, 0.5f});
  // The height is read at this moment, so onEnter must already have sized the plate.
  number->setPosition(CGPoint{gameui::onPad() ? 185.0f : 92.5f, contentSize().height / 3});
  addChild(number, kDigitsZ, kDigitsTag);
}

VxSprite* PowerPlate::digits() const { return dynamic_cast<VxSprite*>(getChildByTag(kDigitsTag)); }

// ---------------------------------------------------------------- PowerSprite

PowerSprite::~PowerSprite() { GameConnection::removePostTarget(this); }

void PowerSprite::onEnter() {
  PowerPlate::onEnter();
  // Only subscribes: the number first appears with an updatePower call or a notification.
  GameConnection::addPost(kPlayerDataHelper_Event_Update_Power, this, VX_SEL(PowerSprite::powerChanged));
}

void PowerSprite::onExit() {
  GameConnection::removePostTarget(this);
  PowerPlate::onExit();
}

void PowerSprite::updatePower() {
  const PlayerDataHelper* helper = PlayerDataHelper::shared();
  updatePower(helper ? helper->getTotalPower() : 0);
}

void PowerSprite::powerChanged(const platform::Notification& /*note*/) { updatePower(); }
