/*
 * Sorts one touch on the grid into a page scroll, a fate drag or a tap. vxTouchBegan keeps the
 * touch and starts a short hold action; whichever comes first, the hold or a move that counts,
 * sets isMoveItem_ or isMovePackage_, and later moves follow that choice. Drags are handed to the
 * window through startDrag, while scrolling shifts the base class's card list. Ending or
 * cancelling stops the timer and lets go of the kept touch, so a stray touch finds nothing to act
 * on.
 */
#include "heroes/GXCardLayer.h"

#include <cmath>

#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxSequence.h"
#include "heroes/GuanXing.h"
#include "items/Card.h"
#include "platform/foundation/Clock.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

namespace {

bool gxCardSameTouch(const VxTouch* a, const VxTouch* b) {
  return a && b && (a == b || a->touchId() == b->touchId());
}

bool gxCardHolds(VxNode* node, CGPoint p) {
  const CGRect box = node->boundingBox();
  return p.x >= box.origin.x && p.x <= box.origin.x + box.size.width && p.y >= box.origin.y &&
         p.y <= box.origin.y + box.size.height;
}

}  // namespace

Ref<GXCardLayer> GXCardLayer::create() {
  auto layer = make<GXCardLayer>();
  const CGSize window = gameui::windowSize();
  if (!layer->initWithColor(_vxColor4B{0, 0, 0, 0}, window.width, window.height)) return nullptr;
  return layer;
}

GuanXing* GXCardLayer::window() const { return dynamic_cast<GuanXing*>(target()); }

void GXCardLayer::onExit() {
  stopHoldTimer();
  startTouch_ = nullptr;
  CardLayer::onExit();
}

void GXCardLayer::stopHoldTimer() {
  if (!holdTimerOn_) return;
  holdTimerOn_ = false;
  stopActionByTag(kHoldActionTag);
}

// The first visible hit in the layer's item order wins. The point is converted for each card's own
// parent, because boundingBox is in that parent's space.
Card* GXCardLayer::cardAt(CGPoint gl) const {
  for (Card* card : getLayerItemArray()) {
    VxNode* parent = card->parent();
    if (!parent || !card->visible()) continue;
    if (gxCardHolds(card, parent->convertToNodeSpace(gl))) return card;
  }
  return nullptr;
}

bool GXCardLayer::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return false;
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  stopHoldTimer();
  if (!touchInCut(p)) {
    startTouch_ = nullptr;
    return false;
  }
  touchStartTime_ = platform::Clock::shared().now();
  startTouch_ = touch;
  isMoveItem_ = isMovePackage_ = isMoveTouch_ = false;
  startMovePos_ = pageStartMovePos_ = p;
  holdTimerOn_ = true;
  Ref<VxFiniteTimeAction> hold =
      VxSequence::actions(VxDelayTime::actionWithDuration(kHoldDelay),
                          VxCallBlock::actionWithBlock([this] { isMoveItemBackCall(); }));
  hold->setTag(kHoldActionTag);
  runAction(hold);
  return true;
}

bool GXCardLayer::startDrag(VxTouch* touch, bool tutorial) {
  GuanXing* owner = window();
  VxLayerList* list = cards();
  if (!owner || !list || !touch) return false;
  auto* card = dynamic_cast<Card*>(list->itemForTouch(touch));
  if (!card || !card->isOwnItem()) return false;
  owner->setIsTouchGXItem(true);
  owner->changeTouchGXCard(card, touch);
  if (tutorial) {
    // Each call asks for the tutorial again: ending a step takes its layer
    // away, and the next step makes its own.
    Intro::share()->removeCurrenTipsAndNextStep(GuanXing::kIntroGridStep);
    Intro::share()->runIntroTager(owner->getPartCard(1), GuanXing::kIntroSlotStep);
  }
  return true;
}

// The flag falls first because the action has run out by itself. isMoveItem_ is taken back when no
// own card lies under the touch, so the next move can still become a scroll.
void GXCardLayer::isMoveItemBackCall(float /*dt*/) {
  holdTimerOn_ = false;
  GuanXing* owner = window();
  if (isMoveTouch_ || !startTouch_ || (owner && owner->isSend())) return;
  isMoveItem_ = true;
  if (!owner || owner->isTouchGXItem()) return;
  if (!startDrag(startTouch_.get(), true)) isMoveItem_ = false;
}

void GXCardLayer::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!gxCardSameTouch(touch, startTouch_.get())) return;
  const CGPoint p = convertToNodeSpace(touch->locationInGL());
  if (!isMoveTouch_ && !isMoveItem_) {
    const double elapsed =
        touchStartTime_ < 0 ? kItemAfter : platform::Clock::shared().now() - touchStartTime_;
    if (elapsed < kPageOnlyAfter) {
      // Each axis drops its fraction before the sum: a move of 12.7 by 7.9 counts as 12 + 7 = 19
      // and waits, while 13 by 7 counts as 20 and scrolls.
      const float distance =
          std::fabs(std::trunc(p.x - startMovePos_.x)) + std::fabs(std::trunc(p.y - startMovePos_.y));
      // A small early move waits: the hold may still lift the fate.
      if (distance < kDeadZone) return;
      isMovePackage_ = true;
    } else if (elapsed < kItemAfter) {
      isMovePackage_ = true;
    } else {
      isMoveItem_ = true;
    }
    isMoveTouch_ = true;
    stopHoldTimer();
  }
  GuanXing* owner = window();
  // Tried again at each move until the window carries a fate, so an item drag begun on an empty
  // place lifts the first own card the finger reaches.
  if (isMoveItem_ && owner && !owner->isTouchGXItem() && !owner->isSend()) startDrag(touch, false);
  if (isMovePackage_ && touchInCut(p)) {
    const float dx = p.x - startMovePos_.x;
    if (VxLayerList* list = cards()) list->setPosition(CGPoint{list->position().x + dx, list->position().y});
    if (std::fabs(std::trunc(dx)) > kSwipeStep) isMovePage_ = true;
    // The next step is measured from here. While the finger is outside the page this is not
    // reached, so coming back scrolls by the whole distance since the last step inside.
    startMovePos_ = p;
  }
}

void GXCardLayer::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  if (!gxCardSameTouch(touch, startTouch_.get())) return;
  stopHoldTimer();
  endTapOrPageDrag(touch, event);  // an item drag is the window's to end
  touchStartTime_ = -1;
  // An ended touch reads as moved, so isMoveItemBackCall returns at once should it still be
  // called.
  isMoveTouch_ = true;
  startTouch_ = nullptr;
}

void GXCardLayer::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  if (!gxCardSameTouch(touch, startTouch_.get())) return;
  stopHoldTimer();
  CardLayer::vxTouchCancelled(touch, event);
  isMoveTouch_ = true;
  startTouch_ = nullptr;
}

void GXCardLayer::callbackTouch(VxLayerList* /*list*/, VxListItem* item, VxTouch* /*touch*/) {
  auto* card = dynamic_cast<Card*>(item);
  GuanXing* owner = window();
  if (card && card->isOwnItem() && owner) owner->showMessageWithCard(card);
}
