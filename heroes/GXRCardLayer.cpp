/*
 * Lays cards out in a clipped, scrolling row. The last card in cards_ belongs at startPos_ and
 * earlier ones follow to its right, so the front card is the far end and adding or removing one
 * shifts the slots. Cards move inside the layer, while scrolling moves the layer itself to a
 * negative x; screenX adds the two and gives the place in the parent's space, where cutRect_ also
 * lies. Drags and steps end in checkPoint, which brings the layer back to a whole slot.
 */
#include "heroes/GXRCardLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/render/VxScissorStack.h"
#include "heroes/starGazing.h"
#include "ui/uiDevice.h"

bool GXRCardLayer::init() {
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0})) return false;
  const stargazing::StripMetrics metrics = stargazing::stripMetrics(gameui::onPad());
  slot_ = metrics.slot;
  visibleSlots_ = metrics.visibleSlots;
  rowHeight_ = metrics.rowHeight;
  return true;
}

void GXRCardLayer::onEnter() {
  VxLayerColor::onEnter();
  setTouchEnabled(true);
  cards_.clear();
  setStartPos(stargazing::stage().stripStart);
}

void GXRCardLayer::onExit() {
  cards_.clear();
  isTouchMove_ = false;
  VxLayerColor::onExit();
}

void GXRCardLayer::setStartPos(CGPoint start) {
  startPos_ = start;
  // The window: the visible slots from half a slot left of the start, two
  // rows high from most of a row under it, names included.
  const bool pad = gameui::onPad();
  const float under = rowHeight_ - (pad ? 3.0f : 2.5f);
  // With start (100, 200), slot 60, 5 slots and rows of 50 on a pad, under is 47 and the window
  // runs from 70 to 370 across and 153 to 253 up.
  cutRect_ = CGRect{{startPos_.x - slot_ / 2, startPos_.y - under},
                    {slot_ * static_cast<float>(visibleSlots_), 2 * rowHeight_}};
}

void GXRCardLayer::registerWithTouchDispatcher() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(this, kTouchPriority, true);
  }
}

void GXRCardLayer::visit() {
  if (!visible()) return;
  VxNode* frame = parent();
  if (!frame) {
    VxLayerColor::visit();
    return;
  }
  // The window in the room's space, one row higher, to the screen: a
  // scaled room scales the clip with the cards.
  const CGPoint corner = frame->convertToWorldSpace(cutRect_.origin);
  const CGPoint far = frame->convertToWorldSpace(CGPoint{
      cutRect_.origin.x + cutRect_.size.width, cutRect_.origin.y + cutRect_.size.height + rowHeight_});
  const CGRect clip{{std::min(corner.x, far.x), std::min(corner.y, far.y)},
                    {std::abs(far.x - corner.x), std::abs(far.y - corner.y)}};
  // Cards wholly outside the window (a slot's margin kept for the names
  // and glows) would draw nothing inside the clip: they are not visited.
  // Names wait until a card's slot is in the window.
  const float left = cutRect_.origin.x - slot_ - position().x;
  const float right = cutRect_.origin.x + cutRect_.size.width + slot_ - position().x;
  culled_.clear();
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    GXRCard* card = cards_[i].get();
    const float x = card->position().x;
    // Both limits had the scroll taken off, so they compare with the card's own x: at scroll -120
    // a window ending at 370 with slots of 60 gives right = 550.
    if (x < left || x > right) {
      // Only cards hidden here are noted, so a card that was hidden before stays hidden after the
      // pass.
      if (card->visible()) {
        card->setVisible(false);
        culled_.push_back(card);
      }
    }
    // A card whose slot lies in the window shows its name; one only passing
    // through it on its way out does not render one.
    const float slotX = slotOf(i).x;
    if (slotX >= left && slotX <= right) card->showPendingName();
  }
  VxScissorStack::push(clip);
  VxLayerColor::visit();
  VxScissorStack::pop();
  for (GXRCard* card : culled_) card->setVisible(true);
  culled_.clear();
}

// ---- Places ----

CGPoint GXRCardLayer::slotOf(std::size_t index) const {
  // Four cards, start 100 and slot 60: index 0 lies at 280 and index 3 at 100. The size of cards_
  // counts, so put a card in or take it out before asking for slots.
  const float n = static_cast<float>(cards_.size());
  return CGPoint{startPos_.x + slot_ * (n - 1 - static_cast<float>(index)), startPos_.y};
}

float GXRCardLayer::screenX(const GXRCard* card) const { return card->position().x + position().x; }

void GXRCardLayer::updateItemWithDictArr(const platform::List& records) {
  if (records.empty()) return;
  // Each record's card starts at the strip start, and every card before it
  // moves to the slot it has once all are in: the same end as moving the
  // cards again at every record, with one move a card.
  for (const platform::Value& record : records) {
    Ref<GXRCard> card = GXRCard::node();
    if (!card) continue;
    // Deferring must come before the fill, or the name would be rendered at once. Filling before
    // addChild keeps onEnter from putting fate 1 in the card.
    card->setDeferName(true);
    card->changeItemWithDict(record);
    card->setPosition(startPos_);
    addChild(card);
    cards_.push_back(card);
  }
  if (cards_.empty()) return;
  const std::size_t last = cards_.size() - 1;
  for (std::size_t i = 0; i < last; ++i) {
    GXRCard* card = cards_[i].get();
    card->stopAllActions();
    card->runAction(VxMoveTo::actionWithDuration(kMoveTime, slotOf(i)));
  }
}

void GXRCardLayer::addItem(const GXRCard* flying) {
  if (!flying) return;
  Ref<GXRCard> card = GXRCard::node();
  if (!card) return;
  // The scroll is taken off so the card appears at the start on screen: start 100 and scroll -120
  // give 220 in the layer.
  const CGPoint at{startPos_.x - position().x, startPos_.y};
  addChild(card);
  card->setPosition(at);
  card->changeItemWithOther(flying);
  addCardToZero(card);
  resetCardPos();
  card->setNameVisible(true);
  // The move resetCardPos has just given this card is dropped. It rests at the start for kMoveTime
  // while its neighbours make room, and then addItemCall sends it to its slot.
  card->stopAllActions();
  const platform::WeakRef<GXRCardLayer> strip(this);
  card->runAction(VxSequence::actions(
      VxMoveTo::actionWithDuration(kMoveTime, at),
      VxCallBlock::actionWithBlock([strip, weakCard = platform::WeakRef<GXRCard>(card.get())] {
        if (Ref<GXRCard> landed = weakCard.lock()) landed->setNameVisible(true);
        if (Ref<GXRCardLayer> self = strip.lock()) self->addItemCall();
      })));
}

void GXRCardLayer::addItemCall() { resetCardPos(); }

void GXRCardLayer::addCardToZero(const Ref<GXRCard>& card) {
  if (cards_.empty()) {
    cards_.push_back(card);
    return;
  }
  // Searched from the back: the first card at or right of the start becomes the new card's
  // right-hand neighbour. With cards at 160, 100, 40 and -20 on screen and start 100, the new one
  // goes in at index 2.
  for (std::size_t i = cards_.size(); i-- > 0;) {
    if (screenX(cards_[i].get()) >= startPos_.x) {
      cards_.insert(cards_.begin() + static_cast<std::ptrdiff_t>(i) + 1, card);
      return;
    }
  }
  cards_.insert(cards_.begin(), card);
}

void GXRCardLayer::moveCardByPos(CGPoint shift) {
  for (std::size_t i = cards_.size(); i-- > 0;) {
    GXRCard* card = cards_[i].get();
    if (screenX(card) < startPos_.x) continue;
    const CGPoint slot = slotOf(i);
    card->setPosition(CGPoint{slot.x + shift.x, slot.y + shift.y});
  }
}

void GXRCardLayer::resetCardPos() {
  for (std::size_t i = 0; i < cards_.size(); ++i) {
    GXRCard* card = cards_[i].get();
    card->stopAllActions();
    const CGPoint slot = slotOf(i);
    // Time grows with distance, so cards slide at one speed; less than a point counts as 0 and
    // takes no time.
    const float distance = std::trunc(std::abs(slot.x - card->position().x));
    card->runAction(VxMoveTo::actionWithDuration(distance * kResetSecondsPerPoint, slot));
  }
}

void GXRCardLayer::removeItemWithArray(const std::vector<Ref<GXRCard>>& gone) {
  for (const Ref<GXRCard>& card : gone) {
    const auto at = std::find(cards_.begin(), cards_.end(), card);
    if (at == cards_.end()) continue;
    cards_.erase(at);
    card->removeFromParentAndCleanup(true);
  }
  resetCardPos();
  checkPoint();
}

void GXRCardLayer::removeAllItem() {
  for (const Ref<GXRCard>& card : cards_) {
    card->stopAllActions();
    card->removeFromParentAndCleanup(true);
  }
  cards_.clear();
}

// ---- Scrolling ----

void GXRCardLayer::moveStripTo(float x, bool thenSnap) {
  // One move at a time: a step or snap still running would pull against the new one.
  stopAllActions();
  const Ref<VxFiniteTimeAction> move = VxMoveTo::actionWithDuration(kMoveTime, CGPoint{x, position().y});
  if (!thenSnap) {
    runAction(move);
    return;
  }
  const platform::WeakRef<GXRCardLayer> strip(this);
  runAction(VxSequence::actions(move, VxCallBlock::actionWithBlock([strip] {
                                  // checkPoint starts its own move without a snap, so the chain
                                  // ends there.
                                  if (Ref<GXRCardLayer> self = strip.lock()) self->checkPoint();
                                })));
}

void GXRCardLayer::checkPoint() {
  stopAllActions();
  const float x = position().x;
  const std::size_t n = cards_.size();
  const std::size_t shown = static_cast<std::size_t>(visibleSlots_);
  if (x > 0 || n <= shown) {
    moveStripTo(0, false);
    return;
  }
  const float windowEnd = startPos_.x + slot_ * static_cast<float>(visibleSlots_);
  // The far card has come inside the window's end, so the last full window is shown: 8 cards and 5
  // slots of 60 give -180.
  if (screenX(cards_.front().get()) < windowEnd) {
    moveStripTo(-slot_ * static_cast<float>(n - shown), false);
    return;
  }
  // Rounded to the nearest slot: with slots of 60, -100 becomes 1.67 + 0.5, cut to 2, and goes to
  // -120, while -80 goes to -60.
  const float whole = std::abs(static_cast<float>(static_cast<int>(x)));
  moveStripTo(-slot_ * static_cast<float>(static_cast<int>(whole / slot_ + 0.5f)), false);
}

void GXRCardLayer::leftMoveStep() {
  if (cards_.empty()) return;
  const float windowEnd = startPos_.x + slot_ * static_cast<float>(visibleSlots_);
  float x = position().x;
  // At the far end x stays as it is and the move only snaps.
  if (screenX(cards_.front().get()) >= windowEnd) x -= slot_;
  moveStripTo(x, true);
}

void GXRCardLayer::rightMoveStep() { moveStripTo(std::min(position().x + slot_, 0.0f), true); }

// ---- Queries ----

std::int64_t GXRCardLayer::getFateCount() const {
  std::int64_t fates = 0;
  for (const Ref<GXRCard>& card : cards_) fates += stargazing::fateCountOf(card->type(), card->count());
  return fates;
}

std::vector<Ref<GXRCard>> GXRCardLayer::getCardsWithItemID(std::int32_t id) const {
  std::vector<Ref<GXRCard>> found;
  // 0 is the id of a card that no record has filled, so it matches none.
  if (id <= 0) return found;
  for (const Ref<GXRCard>& card : cards_) {
    if (card->getItemID() == id) found.push_back(card);
  }
  return found;
}

std::vector<Ref<GXRCard>> GXRCardLayer::getShowCards() const {
  std::vector<Ref<GXRCard>> shown;
  const float end = startPos_.x + slot_ * static_cast<float>(visibleSlots_);
  for (const Ref<GXRCard>& card : cards_) {
    const float x = screenX(card.get());
    if (x >= startPos_.x && x <= end) shown.push_back(card);
  }
  return shown;
}

// ---- Touches ----

CGPoint GXRCardLayer::roomPoint(VxTouch* touch) const {
  // The parent's space stands still while the layer scrolls; in the layer's own space a drag would
  // shift the point it is measured from.
  if (VxNode* frame = parent()) return frame->convertTouchToNodeSpace(touch);
  return touch->locationInGL();
}

bool GXRCardLayer::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch || !visible()) return false;
  const CGPoint at = roomPoint(touch);
  const CGRect& r = cutRect_;
  if (at.x < r.origin.x || at.x >= r.origin.x + r.size.width || at.y < r.origin.y ||
      at.y >= r.origin.y + r.size.height) {
    return false;
  }
  isTouchMove_ = false;
  startMovePos_ = at;
  layerStartMovePos_ = position();
  return true;
}

void GXRCardLayer::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return;
  // Any move at all makes this a drag, so the release picks no card.
  isTouchMove_ = true;
  const CGPoint at = roomPoint(touch);
  stopAllActions();
  // Measured from where the touch began, so no error adds up: layer -60 and finger 300 to 250 give
  // -110. Nothing holds the strip within range until checkPoint runs at the end.
  setPosition(CGPoint{layerStartMovePos_.x + (at.x - startMovePos_.x), position().y});
}

void GXRCardLayer::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (isTouchMove_) {
    isTouchMove_ = false;
    checkPoint();
    return;
  }
  if (!touch) return;
  // Card rects are in this layer's space, unlike the window checked in vxTouchBegan.
  const CGPoint at = convertTouchToNodeSpace(touch);
  for (const Ref<GXRCard>& card : cards_) {
    const CGRect r = card->rect();
    if (at.x >= r.origin.x && at.x < r.origin.x + r.size.width && at.y >= r.origin.y &&
        at.y < r.origin.y + r.size.height) {
      const Ref<platform::Object> held = target_.lock();
      if (auto* receiver = dynamic_cast<GXRCardLayerTarget*>(held.get())) receiver->removeCard({card});
      // The loop must stop here: the target may have taken the card out of cards_ through
      // removeItemWithArray.
      return;
    }
  }
}

void GXRCardLayer::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (isTouchMove_) checkPoint();
  isTouchMove_ = false;
}
