/*
 * Runs the exchange window, from the number of exchanges left and the price to the purchase
 * itself. Entering sends "ctreeEnter", and its reply fills the count and price and lays out the
 * caption, the count label and one card. A press on the card goes through cashCardCallBack and
 * redeem to a confirmation, and only then does ctreeSend send "ctreeExchange"; endRedeem stores
 * the items and refreshes the card. isSender_ is up from that request to its reply and keeps new
 * presses and second requests out.
 */
#include "minigames/CashCowManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "minigames/CashCard.h"
#include "minigames/cashCowRate.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/ShowItem.h"
#include "ui/StringSprite.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

namespace {

std::int64_t cashCowInt(const platform::Value& v, std::string_view key) {
  return platform::int64Value(platform::get(v, key));
}

// Tells an absent key from one that holds 0, which cashCowInt alone is not used for; the is_object
// test must come first because get_object needs an object.
bool cashCowHas(const platform::Value& v, std::string_view key) {
  return v.is_object() && v.get_object().contains(key);
}

}  // namespace

// Requests name this object as their receiver, so they are given up before it goes.
CashCowManager::~CashCowManager() { GameConnection::freeRequest(this); }

bool CashCowManager::checkOpenSystem() {
  const Ref<GameDB> db = GameDB::shared();
  const GameRecord setting = db ? db->getGlobalConfig() : nullptr;
  // Without a database or a settings record the required level is 0. With "ctreeOpen" at 20, a
  // player of level 19 is refused and one of level 20 is let in.
  const std::int64_t open = setting ? platform::int64Value(platform::get(*setting, "ctreeOpen")) : 0;
  return GameConfigure::shared().getPlayerLevel() >= open;
}

void CashCowManager::onEnter() {
  WindowComponent::onEnter();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  for (const Ref<CashCard>& card : cards_) card->removeFromParentAndCleanup(true);
  cards_.clear();
  removeChildByTag(kCaptionTag, true);
  removeChildByTag(kTimesTag, true);
  timesMarkup_.clear();
  redeemTimes_ = redeemCoin1_ = redeemCoin2_ = 0;
  isSender_ = false;
  startSystem();
}

void CashCowManager::onExit() {
  for (const Ref<CashCard>& card : cards_) card->freeEvent();
  cards_.clear();
  GameConnection::freeRequest(this);
  // With the requests given up, endRedeem may not come to lower the flag, so it is lowered here;
  // left up, it would block presses and sending.
  isSender_ = false;
  WindowComponent::onExit();
}

void CashCowManager::startSystem() {
  GameConnection::request("ctreeEnter", "", this, VX_SEL(CashCowManager::endStartSystem));
}

void CashCowManager::endStartSystem(const platform::Value& reply, const platform::Value&) {
  if (cashCowInt(reply, "s") != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    closeWindow();
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  const std::optional<minigames::CashCowRate> rate = minigames::parseCashCowRate(platform::get(d, "c2toc1"));
  // A "num" of 0 is a valid reply and still shows the card, whereas a missing "num" or an
  // unreadable rate closes the window without a message. Nothing is stored before both are known
  // to be there.
  if (!cashCowHas(d, "num") || !rate) {
    closeWindow();
    return;
  }
  redeemTimes_ = cashCowInt(d, "num");
  redeemCoin1_ = rate->silver;
  redeemCoin2_ = rate->ingots;
  showAll();
}

void CashCowManager::showAll() {
  // The order matters: the count label made in addCardWithCount takes its place from the caption,
  // and setCardPosition needs both the cards and the caption to move them clear of each other.
  addLabelBG();
  addCardWithCount(redeemTimes_, redeemCoin1_, redeemCoin2_);
  setCardPosition();
}

void CashCowManager::addLabelBG() {
  removeChildByTag(kCaptionTag, true);
  Ref<VxSprite> caption = VxSprite::spriteWithFile(kCaptionImage);
  if (!caption) return;
  caption->setAnchorPoint(CGPoint{1, 0.5f});
  if (gameui::onPad()) {
    caption->setPosition(CGPoint{contentSize().width - 60, 40});
  } else {
    caption->setPosition(CGPoint{gameui::windowSize().width - 30, 20});
  }
  addChild(caption, kLabelZ, kCaptionTag);
}

void CashCowManager::showTextLabelWithTimes(std::int64_t times) {
  if (times < 0) return;
  removeChildByTag(kTimesTag, true);
  char text[48];
  // The longest count has 19 digits, which makes 28 characters and the terminator, so the 48 bytes
  // suffice.
  std::snprintf(text, sizeof text, " %lld #ffff00", static_cast<long long>(times));
  timesMarkup_ = text;
  Ref<gameui::StringSprite> label = gameui::StringSprite::create(
      timesMarkup_, std::string("Verdana-Bold"), std::string("#EBE2D0"), CGSize{200, 20},
      gameui::onPad() ? 19 : kPhoneTimesSize, gameui::onPad() ? 20 : kPhoneTimesSize, true);
  if (!label) return;
  label->setAnchorPoint(CGPoint{0, 0.5f});
  // In the slot at the caption's right end (the caption is placed by that end).
  if (VxNode* caption = getChildByTag(kCaptionTag)) {
    // The caption is anchored at its right end and the label at its left, so stepping back by this
    // share of the drawn width starts the number inside the caption. The scale is included because
    // contentSize does not reflect it.
    const float slot = caption->contentSize().width * caption->scaleX() * kCaptionSlotShare;
    label->setPosition(CGPoint{caption->position().x - slot, caption->position().y});
  }
  addChild(label, kLabelZ, kTimesTag);
}

void CashCowManager::addCardWithCount(std::int64_t count, std::int64_t coin1, std::int64_t coin2) {
  showTextLabelWithTimes(count);
  // A count of 0 still gets a card, and redeem answers its press with an error; only a negative
  // count adds none.
  if (count < 0) return;
  Ref<CashCard> card = CashCard::node();
  if (!card) return;
  card->setAnchorPoint(CGPoint{0.5f, 0});
  card->setRedeemType(0, coin1, coin2);
  card->setTarget(this);
  card->setCall(VX_SEL(CashCowManager::cashCardCallBack));
  addChild(card);
  cards_.push_back(card);
}

void CashCowManager::setCardPosition() {
  const float y = gameui::onPad() ? 20.0f : 10.0f;
  const int k = static_cast<int>(cards_.size());
  // k / 2 is an integer division. One card gives 0 steps and stands on the centre line; three
  // start one kCardSpacing to the left, which puts the second on the centre. An even row has no
  // middle card, so it is moved 90 to the right.
  float x = contentSize().width / 2 - static_cast<float>(k / 2) * kCardSpacing + (k % 2 == 0 ? 90.0f : 0.0f);
  for (const Ref<CashCard>& card : cards_) {
    card->setPosition(CGPoint{x, y});
    x += kCardSpacing;
  }
  clearCaptionOfCards();
}

// Works in two passes: first it finds how far right the caption must go to clear the trees it
// overlaps, then it centres cards and caption as one group. Without a caption the cards stay where
// setCardPosition put them.
void CashCowManager::clearCaptionOfCards() {
  VxNode* caption = getChildByTag(kCaptionTag);
  if (!caption) return;
  // Boxes in this layer's space from the nodes' own places alone (the
  // window may still be scaling in, so no world transform is used): a card
  // is not scaled, its tree's box is offset by the card's lower left.
  const CGRect own = caption->boundingBox();
  const float gap = gameui::onPad() ? 8.0f : 4.0f;
  float shift = 0;
  float left = own.origin.x;
  for (const Ref<CashCard>& card : cards_) {
    VxNode* tree = card->getChildByTag(CashCard::kBackgroundTag);
    if (!tree) continue;
    const CGRect inCard = tree->boundingBox();
    const CGPoint corner{card->position().x - card->anchorPointInPoints().x,
                         card->position().y - card->anchorPointInPoints().y};
    const CGRect box{CGPoint{corner.x + inCard.origin.x, corner.y + inCard.origin.y}, inCard.size};
    left = std::min(left, box.origin.x);
    const bool across =
        own.origin.x < box.origin.x + box.size.width && box.origin.x < own.origin.x + own.size.width &&
        own.origin.y < box.origin.y + box.size.height && box.origin.y < own.origin.y + own.size.height;
    // The largest shift wins, so the caption clears the rightmost tree it overlaps. For a tree
    // from 0 to 100, a caption from 80 to 140 and a gap of 4, the shift is 100 + 4 - 80 = 24.
    if (across) shift = std::max(shift, box.origin.x + box.size.width + gap - own.origin.x);
  }
  // The caption stands beside the cards, and the two together in the
  // middle of the window across.
  const float right = own.origin.x + own.size.width + shift;
  // Continuing those numbers, the group runs from 0 to 140 + 24 = 164. In a window 200 wide centre
  // is 100 - 82 = 18, which leaves 18 free on either side.
  const float centre = contentSize().width / 2 - (left + right) / 2;
  for (const Ref<CashCard>& card : cards_) {
    card->setPosition(CGPoint{card->position().x + centre, card->position().y});
  }
  caption->setPosition(CGPoint{caption->position().x + shift + centre, caption->position().y});
  if (VxNode* times = getChildByTag(kTimesTag)) {
    // Moved by the same amount as the caption, so the number stays in its slot.
    times->setPosition(CGPoint{times->position().x + shift + centre, times->position().y});
  }
}

void CashCowManager::cashCardCallBack(platform::Object* sender) {
  if (auto* card = dynamic_cast<CashCard*>(sender)) redeem(card->redeemType());
}

void CashCowManager::redeem(int type) {
  const char* key = type == 0 ? "cash_cow_change_coin1" : type == 1 ? "cash_cow_change_coin2" : nullptr;
  // Tested before the kind, so with none left even an unknown kind gets the error; with some left,
  // a kind other than 0 or 1 does nothing. The message takes the ingots paid first, then the
  // silver received.
  if (redeemTimes_ < 1) {
    gameui::ShowItem::showErrorAct(kNoneLeftError);
    return;
  }
  if (!key) return;
  gameui::AlertManager::shared()->showMessage(
      gameui::localizedFormat(key,
                              {static_cast<long long>(redeemCoin2_), static_cast<long long>(redeemCoin1_)}),
      this, VX_SEL(CashCowManager::ctreeSend), {});
}

void CashCowManager::ctreeSend() {
  // A second confirmation accepted before the reply arrives stops here, so one exchange is under
  // way at a time.
  if (isSender_) return;
  isSender_ = true;
  GameConnection::request("ctreeExchange", "", this, VX_SEL(CashCowManager::endRedeem));
}

void CashCowManager::endRedeem(const platform::Value& reply, const platform::Value&) {
  // Lowered before any return, so a refused or incomplete reply leaves the card usable. Those
  // paths also leave the count and price as they were.
  isSender_ = false;
  if (cashCowInt(reply, "s") != 1) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const platform::Value& d = platform::get(reply, "d");
  if (!cashCowHas(d, "items") || !cashCowHas(d, "c2toc1")) return;
  const platform::Value& items = platform::get(d, "items");
  GameConfigure& store = GameConfigure::shared();
  if (std::optional<platform::List> entries = store.getPackageAddData(items))
    gameui::AlertManager::shared()->showReceiveItemWithArray(*entries);
  store.updatePackage(items);
  const std::optional<minigames::CashCowRate> rate = minigames::parseCashCowRate(platform::get(d, "c2toc1"));
  if (!rate) return;
  redeemCoin1_ = rate->silver;
  redeemCoin2_ = rate->ingots;
  // The count is kept here rather than read from this reply: 3 left becomes 2. The new label takes
  // its place from the caption where clearCaptionOfCards left it.
  redeemTimes_ -= 1;
  showTextLabelWithTimes(redeemTimes_);
  if (!cards_.empty())
    cards_.front()->changeRedeemType(cards_.front()->redeemType(), redeemCoin1_, redeemCoin2_);
}

bool CashCowManager::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  // The touch is claimed even while a request is out, but no card is told of it. No card becomes
  // held that way, so the matching end fires nothing.
  if (isSender_) return true;
  for (const Ref<CashCard>& card : cards_) card->touchBegan(touch, event);
  return true;
}

void CashCowManager::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  // A copy: the exchange's alert may change the cards.
  const std::vector<Ref<CashCard>> cards = cards_;
  for (const Ref<CashCard>& card : cards) card->touchEnded(touch, event);
}

void CashCowManager::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  const std::vector<Ref<CashCard>> cards = cards_;
  for (const Ref<CashCard>& card : cards) card->touchCancelled(touch, event);
}
