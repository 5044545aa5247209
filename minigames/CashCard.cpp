/*
 * Draws one exchange card and turns a press on it into a call. setRedeemType builds the card from
 * children found again by tag, so a rebuild replaces the old parts, while changeRedeemType with an
 * unchanged kind only rewrites the two amounts. Touches are handed in from outside: the begin
 * raises isTouch_, the end reads and lowers it and may call the target, and a cancel only lowers
 * it.
 */
#include "minigames/CashCard.h"

#include <algorithm>
#include <limits>

#include "engine/nodes/VxSprite.h"
#include "ui/GameMoney.h"
#include "ui/uiDevice.h"

namespace {

constexpr const char* kCashCardButtons[] = {"images/ui/button/bt_change_1.png",
                                            "images/ui/button/bt_change_2.png",
                                            "images/ui/button/bt_change_3.png"};

// The display is given an int, so a larger amount stops at the int limits instead of wrapping:
// 3,000,000,000 is shown as 2,147,483,647. coin1_ and coin2_ keep the full values.
int cashCardShown(std::int64_t amount) {
  return static_cast<int>(
      std::clamp<std::int64_t>(amount, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

bool CashCard::init() {
  if (!Widget::init()) return false;
  // The phone's card is as tall as its raised button (below), which the
  // touches are read over.
  setContentSize(gameui::onPad() ? CGSize{150, 50} : CGSize{75, 30});
  setTouchEvent(true);
  return true;
}

Ref<VxNode> CashCard::getBGSpriteWithType(int) { return VxSprite::spriteWithFile(kBackgroundImage); }

void CashCard::setRedeemType(int type, std::int64_t coin1, std::int64_t coin2) {
  const bool pad = gameui::onPad();
  const CGSize size = contentSize();
  redeemType_ = type;
  removeChildByTag(kBackgroundTag, true);
  if (Ref<VxNode> background = getBGSpriteWithType(type)) {
    background->setAnchorPoint(CGPoint{0.5f, 0});
    if (pad) {
      background->setPosition(CGPoint{size.width / 2, 0});
    } else {
      background->setScaleX(1.17f);
      background->setScaleY(1.136f);
      background->setPosition(CGPoint{size.width / 2, 4});
    }
    addChild(background, 0, kBackgroundTag);
  }
  coin1_ = coin1;
  coin2_ = coin2;
  addTextSprite();
  const int tags[] = {kButtonUpTag, kButtonHeldTag, kButtonOffTag};
  for (int i = 0; i < 3; ++i) {
    removeChildByTag(tags[i], true);
    Ref<VxSprite> look = VxSprite::spriteWithFile(kCashCardButtons[i]);
    if (!look) continue;
    // On the phone the tree's frame stands 4 points up and scaled: the
    // button stands clear of its lower border line, as on the pad.
    look->setPosition(CGPoint{size.width / 2, pad ? 30.0f : 20.0f});
    look->setVisible(i == 0);
    addChild(look, 2, tags[i]);
  }
  // The new looks start with the up one visible, so the flag goes down with them; left raised, a
  // release could fire for a press made before the rebuild.
  isTouch_ = false;
}

void CashCard::addTextSprite() {
  const CGSize size = contentSize();
  for (int tag : {kStripTag, kArrowTag, kSilverTag, kIngotTag}) removeChildByTag(tag, true);
  Ref<VxSprite> strip = VxSprite::spriteWithFile(kStripImage);
  if (!strip) return;
  const CGPoint at{size.width / 2, 2.5f * strip->contentSize().height};
  strip->setPosition(at);
  addChild(strip, 1, kStripTag);
  Ref<VxSprite> arrow = VxSprite::spriteWithFile(kArrowImage);
  const float halfArrow = arrow ? arrow->contentSize().width / 2 : 0;
  if (arrow) {
    arrow->setPosition(at);
    addChild(arrow, 2, kArrowTag);
  }
  Ref<gameui::GameMoney> silver = gameui::GameMoney::gameMoneyWithType(1, cashCardShown(coin1_));
  Ref<gameui::GameMoney> ingots = gameui::GameMoney::gameMoneyWithType(2, cashCardShown(coin2_));
  if (!silver || !ingots) return;
  const float silverWidth = silver->contentSize().width;
  // With silver 40 wide, ingots 30 and the arrow 20, silver is placed 40 + 10 = 50 right of the
  // strip's middle and ingots 15 + 10 + 20 = 45 left of it. Without the arrow image halfArrow is
  // 0.
  silver->setPosition(CGPoint{at.x + silverWidth + halfArrow, at.y});
  ingots->setPosition(CGPoint{at.x - (ingots->contentSize().width / 2 + halfArrow + silverWidth / 2), at.y});
  addChild(silver, 2, kSilverTag);
  addChild(ingots, 2, kIngotTag);
}

// The same-kind path needs a card already built: a fresh card has kind 0, so a first call with 0
// stores the amounts but finds no display to put them on.
void CashCard::changeRedeemType(int type, std::int64_t coin1, std::int64_t coin2) {
  if (type != redeemType_) {
    setRedeemType(type, coin1, coin2);
    return;
  }
  coin1_ = coin1;
  coin2_ = coin2;
  if (auto* silver = dynamic_cast<gameui::GameMoney*>(getChildByTag(kSilverTag)))
    silver->setMoneyValue(cashCardShown(coin1));
  if (auto* ingots = dynamic_cast<gameui::GameMoney*>(getChildByTag(kIngotTag)))
    ingots->setMoneyValue(cashCardShown(coin2));
}

void CashCard::setIsTouch(bool held) {
  isTouch_ = held;
  if (VxNode* up = getChildByTag(kButtonUpTag)) up->setVisible(!held);
  if (VxNode* down = getChildByTag(kButtonHeldTag)) down->setVisible(held);
}

bool CashCard::touchBegan(VxTouch* touch, VxEvent*) {
  if (checkEvent(touch)) setIsTouch(true);
  return false;
}

void CashCard::touchEnded(VxTouch* touch, VxEvent*) {
  // Must be read before setIsTouch(false) clears the flag. A press let go off the card gives false
  // and only brings back the up look.
  const bool fire = isTouch_ && checkEvent(touch);
  setIsTouch(false);
  if (!fire || !call()) return;
  // The card is the call's argument, passed rather than held (a card holding
  // itself would never go).
  Ref<CashCard> self(this);
  // The receiver and the card are both held for the length of the call, so the callback may drop
  // either one. Without a target nothing fires.
  if (Ref<platform::Object> receiver{target()}) call()(receiver.get(), this);
}

void CashCard::touchCancelled(VxTouch*, VxEvent*) { setIsTouch(false); }
