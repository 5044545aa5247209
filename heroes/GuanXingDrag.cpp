// The fates window's touches, its fate drag, the drop and the requests of
// wearing ("wearFt") and taking off ("tackOffFt").

#include <string>
#include <utility>

#include "data/GameConfigure.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenu.h"
#include "engine/nodes/VxLabelTTF.h"
#include "heroes/GXCardLayer.h"
#include "heroes/GuanXing.h"
#include "items/Card.h"
#include "items/cardDictionary.h"
#include "net/GameConnection.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Strings.h"
#include "ui/ClickAnimation.h"
#include "ui/FateIconViewerContent.h"
#include "ui/InfoAlert.h"
#include "ui/RichTextLayout.h"
#include "ui/StringSprite.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/propertyTable.h"
#include "ui/qualityColors.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// Follows one finger from touch to release and turns the result into a tap, a gesture of the list,
// menu or grid, or the drag of a fate. vxTouchBegan records the touch and starts the hold timer;
// when that fires over a worn fate, changeTouchGXCard puts the card in touchCard_ and makes the
// floating icon. On release synthesizeFate picks the target from the icon's position and sets
// tagetCard_ and cardPlace_, which the requests then send. The reply handlers work from the
// snapshot sent along, update the player's store and the cards, and clear isSend_ last.
constexpr const char* kGuanXingDragFont = "Verdana-Bold";

std::int32_t guanXingDragInt(const Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

// Null matches nothing, so once startTouch_ is cleared, later events of the same finger are
// ignored.
bool guanXingDragSameTouch(const VxTouch* a, const VxTouch* b) {
  return a && b && (a == b || a->touchId() == b->touchId());
}

// The node's box in its parent holds the point (edges included).
bool guanXingDragHolds(VxNode* node, CGPoint p) {
  if (!node) return false;
  const CGRect box = node->boundingBox();
  return p.x >= box.origin.x && p.x <= box.origin.x + box.size.width && p.y >= box.origin.y &&
         p.y <= box.origin.y + box.size.height;
}

}  // namespace

// ---- Touch routing.

void GuanXing::startHoldTimer() {
  // At most one hold action may run, or an older one could fire early for the new touch.
  stopHoldTimer();
  holdTimerOn_ = true;
  Ref<VxFiniteTimeAction> hold =
      VxSequence::actions(VxDelayTime::actionWithDuration(kHoldDelay),
                          VxCallBlock::actionWithBlock([this] { isMoveItemBackCall(); }));
  // The tag is how stopHoldTimer finds this action again.
  hold->setTag(kHoldActionTag);
  runAction(hold);
}

void GuanXing::stopHoldTimer() {
  // isMoveItemBackCall clears the flag when the hold fires, so a stop after that does nothing.
  if (!holdTimerOn_) return;
  holdTimerOn_ = false;
  stopActionByTag(kHoldActionTag);
}

bool GuanXing::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  if (!touch) return false;
  // startTouch_ is not set here, so this finger stays ignored for its whole life, even when the
  // reply arrives before it lifts.
  if (isSend_) {
    // Swallowed while a request waits.
    isMenuTouch_ = isLayerTouch_ = isCardsTouch_ = false;
    isMoveItem_ = isMovePackage_ = isMoveTouch_ = false;
    return true;
  }
  // Another finger while one is down: claimed and ignored, so that it
  // neither moves nor ends what the first one does.
  if (isTouch_) return true;
  isTouch_ = true;
  isMenuTouch_ = isLayerTouch_ = isCardsTouch_ = false;
  touchStartTime_ = platform::Clock::shared().now();
  // The hold callback has no touch of its own and reads the finger's place from this one.
  startTouch_ = touch;
  isMoveItem_ = isMovePackage_ = isMoveTouch_ = false;
  startHoldTimer();

  // The first part that claims the touch gets its later moves and its end; the else chain sets at
  // most one of the three flags.
  if (cards_ && cards_->vxTouchBegan(touch, event)) {
    isCardsTouch_ = true;
  } else if (menu_ && menu_->vxTouchBegan(touch, event)) {
    isMenuTouch_ = true;
  } else if (GXCardLayer* layer = grid(); layer && layer->vxTouchBegan(touch, event)) {
    isLayerTouch_ = true;
  }
  if (isCardsTouch_ || isMenuTouch_ || isLayerTouch_) return true;
  const CGPoint p = convertTouchToNodeSpace(touch);
  const CGSize size = contentSize();
  // Slots are not among the parts asked above, so a touch on one is claimed here, by lying inside
  // the window.
  if (p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height) return true;
  // An unclaimed touch gets no end event. Without this isTouch_ would stay true and each later
  // touch would be taken for a second finger.
  endTouch();
  return false;
}

void GuanXing::endTouch() {
  stopHoldTimer();
  touchStartTime_ = -1;
  // Counts as already moved, so a late hold callback returns at once. The next vxTouchBegan resets
  // it.
  isMoveTouch_ = true;
  startTouch_ = nullptr;
  isTouch_ = false;
}

void GuanXing::isMoveItemBackCall(float /*dt*/) {
  holdTimerOn_ = false;
  // The finger has moved or lifted, so this is no longer a still hold.
  if (isMoveTouch_) return;
  // Stays true even when no fate lies under the finger, so a hold never ends as a tap: 0.3 s on a
  // closed slot shows no level text.
  isMoveItem_ = true;
  if (!startTouch_ || isSend_) {
    isMoveItem_ = false;
    return;
  }
  checkFateWithTouch(startTouch_.get());
}

bool GuanXing::checkFateWithTouch(VxTouch* touch) {
  if (isSend_ || !touch) return false;
  const CGPoint p = convertTouchToNodeSpace(touch);
  for (int tag = kFirstSlotTag; tag <= kLastSlotTag; ++tag) {
    auto* slot = dynamic_cast<Card*>(getChildByTag(tag));
    // An empty slot has nothing to drag.
    if (!slot || !guanXingDragHolds(slot, p) || !slot->isOwnItem()) continue;
    // From here on vxTouchMoved carries the floating icon along.
    isTouchGXItem_ = true;
    changeTouchGXCard(slot, touch);
    // The place the fate comes from, for example tag 128 gives 128 - 126 + 1 = 3. It is kept for
    // "tackOffFt" unless the drop finds an open slot, which overwrites it.
    cardPlace_ = tag - kFirstSlotTag + 1;
    return true;
  }
  return false;
}

void GuanXing::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (isSend_ || !guanXingDragSameTouch(touch, startTouch_.get())) return;
  // Runs for the first move only, and not once a hold has fired. A move after 0.05 s is below
  // kItemMoveAfter and so counts as a move of the package.
  if (!isMoveTouch_ && !isMoveItem_) {
    const double elapsed = platform::Clock::shared().now() - touchStartTime_;
    if (elapsed < kItemMoveAfter) {
      isMovePackage_ = true;
    } else {
      isMoveItem_ = true;
    }
    // Also keeps the release from being read as a tap.
    isMoveTouch_ = true;
    // A slot's drag starts only from a still hold.
    stopHoldTimer();
  }
  if (isTouchGXItem_) {
    if (VxNode* icon = floatingIcon()) icon->setPosition(convertTouchToNodeSpace(touch));
  }
  if (isMenuTouch_ && menu_) menu_->vxTouchMoved(touch, event);
  if (isLayerTouch_) {
    if (GXCardLayer* layer = grid()) layer->vxTouchMoved(touch, event);
  }
  if (isCardsTouch_ && cards_) cards_->vxTouchMoved(touch, event);
}

void GuanXing::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  if (!guanXingDragSameTouch(touch, startTouch_.get())) return;
  // A request was sent while this finger was down: its end only clears the touch state and drops
  // nothing.
  if (isSend_) {
    endTouch();
    return;
  }
  stopHoldTimer();
  isTouchGXItem_ = false;
  bool slotTapped = false;
  // A tap is a touch that neither moved nor lasted until the hold fired.
  if (!isMoveItem_ && !isMoveTouch_) {
    const CGPoint p = convertTouchToNodeSpace(touch);
    for (int tag = kFirstSlotTag; tag <= kLastSlotTag; ++tag) {
      auto* slot = dynamic_cast<Card*>(getChildByTag(tag));
      if (!slot || !guanXingDragHolds(slot, p)) continue;
      // Set for an open, empty slot too, where nothing is shown; a tap on a slot never goes on to
      // synthesizeFate.
      slotTapped = true;
      if (slot->isOwnItem()) {
        showMessageWithCard(slot);
      } else if (!checkIsOpenWithTag(tag)) {
        // The slot number counts from 1, so tag 126 asks for the level of slot 1.
        const std::int32_t level = fates::slotOpenLevel(fateLevelSetting(), tag - kFirstSlotTag + 1);
        Ref<gameui::StringSprite> text = gameui::StringSprite::create(
            gameui::localizedFormat("guanxing_open_level", {static_cast<long long>(level)}),
            std::string(kGuanXingDragFont), std::string("#EBE2D0"), CGSize{200, 0}, 15, 16, false);
        if (text) {
          text->setIsWrapping(true);
          text->parse();
          const CGPoint at = slot->position();
          gameui::InfoAlert::show(this, text, this, CGPoint{at.x - 10, at.y + text->contentSize().height},
                                  CGPoint{0, 0}, CGSize{18, 18});
        }
      }
      if (touchCard_) {
        touchCard_->setItemVisible(true);
        changeTouchGXCard(nullptr);
      }
      break;
    }
  }
  // Keeps the touch for the parts below, as startTouch_ is cleared before the drop is resolved.
  Ref<VxTouch> ended = startTouch_;
  touchStartTime_ = -1;
  isMoveTouch_ = true;
  startTouch_ = nullptr;
  // Returns at once when no fate is being dragged.
  if (!slotTapped) synthesizeFate();
  if (isMenuTouch_ && menu_) menu_->vxTouchEnded(ended.get(), event);
  if (GXCardLayer* layer = grid()) {
    if (isLayerTouch_) {
      layer->vxTouchEnded(ended.get(), event);
    } else {
      layer->updatePageWithMovePos(CGPoint{0, 0});
    }
  }
  if (isCardsTouch_ && cards_) cards_->vxTouchEnded(ended.get(), event);
  // Cleared after the drop and the parts' handlers, so that a new touch cannot start in the middle
  // of them.
  isTouch_ = false;
}

void GuanXing::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  if (!guanXingDragSameTouch(touch, startTouch_.get())) return;
  // A cancelled touch drops nothing: a dragged fate goes back (unless a
  // question about it is open or a request waits).
  isTouchGXItem_ = false;
  if (touchCard_ && !isSend_ && !getChildByTag(kBoxTag)) {
    touchCard_->setItemVisible(true);
    changeTouchGXCard(nullptr);
  }
  // The parts may still need the touch; endTouch clears startTouch_ only after they have had it.
  Ref<VxTouch> cancelled = startTouch_;
  if (isMenuTouch_ && menu_) menu_->vxTouchCancelled(cancelled.get(), event);
  if (isLayerTouch_) {
    if (GXCardLayer* layer = grid()) layer->vxTouchCancelled(cancelled.get(), event);
  }
  if (isCardsTouch_ && cards_) cards_->vxTouchCancelled(cancelled.get(), event);
  endTouch();
}

// ---- The drag.

void GuanXing::changeTouchGXCard(Card* card) {
  // Removed first in every case, so there is never more than one floating icon.
  removeChildByTag(kFloatingIconTag, true);
  if (card != touchCard_.get()) {
    // The card of the earlier drag was hidden when that drag began and has to show again before it
    // is let go.
    if (touchCard_) touchCard_->setItemVisible(true);
    touchCard_ = card;
  }
  if (!card) {
    // The drag has ended: a list build that waited for it applies now.
    applyWaitingLists();
    return;
  }
  // The floating icon stands in for the card during the drag.
  card->setItemVisible(false);
  Ref<gameui::FateIconViewerContent> icon = gameui::FateIconViewerContent::create(card->getBaseID());
  if (!icon) return;
  if (card->getItemType() == kItemSystemTypeFate) icon->setQuality(card->itemQuality());
  const CGSize size = card->contentSize();
  // The card may sit in the grid and not directly in the window, so its centre goes through world
  // coordinates into the window's.
  icon->setPosition(convertToNodeSpace(card->convertToWorldSpace(CGPoint{size.width / 2, size.height / 2})));
  addChild(icon, kFloatingIconZ, kFloatingIconTag);
}

void GuanXing::changeTouchGXCard(Card* card, VxTouch* touch) {
  // This makes the icon at the card's centre; only then can it be moved under the finger.
  changeTouchGXCard(card);
  if (VxNode* icon = floatingIcon(); icon && touch) icon->setPosition(convertTouchToNodeSpace(touch));
}

void GuanXing::synthesizeFate() {
  // Held here because changeTouchGXCard(nullptr) lets go of touchCard_ while the card is still in
  // use.
  Ref<Card> dragged = touchCard_;
  if (!dragged) return;
  // A target left from an earlier drop would otherwise get into the snapshot. When it stays empty,
  // didUnUsedFate looks for a free cell itself.
  tagetCard_.reset();
  VxNode* icon = floatingIcon();
  // The drop point is the icon's position in the window, which the moves kept under the finger.
  const CGPoint p = icon ? icon->position() : CGPoint{0, 0};
  auto putBack = [this, &dragged] {
    dragged->setItemVisible(true);
    changeTouchGXCard(nullptr);
  };

  // Slots are tried before the grid, and the first one holding the point decides the drop.
  for (int tag = kFirstSlotTag; tag <= kLastSlotTag; ++tag) {
    auto* slot = dynamic_cast<Card*>(getChildByTag(tag));
    if (!slot || !guanXingDragHolds(slot, p)) continue;
    if (!checkIsOpenWithTag(tag)) {
      showFloatingLabel(gameui::localizedText("guanxing_not_open"), 20, 0.7f);
      putBack();
      return;
    }
    tagetCard_ = slot;
    // Replaces the place the fate came from: dragged from slot 2 onto tag 130, the request carries
    // place 130 - 126 + 1 = 5.
    cardPlace_ = tag - kFirstSlotTag + 1;
    if (slot->isOwnItem()) {
      synthesizeFateFrom(dragged.get(), slot);
      return;
    }
    if (checkWearFate()) {
      // A fate that is already worn is only changing its slot, so it passes even when
      // isCouldWearFateWithCard says no.
      if (isCouldWearFateWithCard(dragged.get()) || dragged->itemUsed()) {
        setFateIsUsed(true);
        return;
      }
      showTextWithString(gameui::localizedText("guanxing_body_use"));
    } else {
      wearFateText(false, dragged->getItemID());
    }
    putBack();
    return;
  }

  GXCardLayer* layer = grid();
  const CGPoint world = convertToWorldSpace(p);
  if (layer && layer->checkPosIsInNowPage(world)) {
    for (Card* card : layer->getLayerItemArray()) {
      VxNode* parent = card->parent();
      // A card's box is in its parent's coordinates, so the point is converted for each card.
      // Cards of pages not now shown are passed over.
      if (!parent || !guanXingDragHolds(card, parent->convertToNodeSpace(world)) ||
          !layer->checkIsInNowPage(card)) {
        continue;
      }
      tagetCard_ = card;
      // On another fate the drop is a merge. On an empty cell a worn fate goes to the take-off
      // question with that cell as its target, and an unworn one just changes cells without a
      // request.
      if (card->isOwnItem()) {
        synthesizeFateFrom(dragged.get(), card);
      } else if (dragged->itemUsed()) {
        setFateIsUsed(false);
      } else {
        // The cell has to take the fate over before removeItem empties the dragged card.
        card->changeItemWithOther(dragged.get());
        dragged->removeItem();
        changeTouchGXCard(nullptr);
      }
      return;
    }
    // On the page but on no card: a worn fate is taken off without a chosen cell, an unworn one
    // goes back.
    if (dragged->itemUsed()) {
      setFateIsUsed(false);
    } else {
      putBack();
    }
    return;
  }

  if (dragged->itemUsed() && !(dragged->parent() == this && guanXingDragHolds(dragged.get(), p))) {
    setFateIsUsed(false);
  } else {
    putBack();
  }
}

void GuanXing::setFateIsUsed(bool used) {
  if (!touchCard_) return;
  if (used) {
    // Set before the request goes out; from here touches are swallowed and list builds wait until
    // the reply handler clears it.
    setIsSend(true);
    GameConnection::request("wearFt", getDataDict(), this, VX_SEL(GuanXing::didUsedFate), getSelectorDict());
    // The card shows again while the request waits, but touchCard_ is kept, since didUsedFate
    // still has to empty that card. changeTouchGXCard(nullptr) would lose it.
    touchCard_->setItemVisible(true);
    removeChildByTag(kFloatingIconTag, true);
    return;
  }
  GameConfigure& store = GameConfigure::shared();
  // A fate taken off needs a free place in the package: with a capacity of 50, 49 items pass and
  // 50 are refused.
  if (store.getPlayerPackageItemCount() < store.getPlayerPackageMaxCapacity()) {
    const auto& fateRow = store.staticRows().fate;
    const Value row = fateRow ? fateRow(touchCard_->getBaseID()) : Value();
    const std::string text = gameui::localizedFormat(
        "guanxing_take_off", {gameui::markupEscape(platform::stringValue(platform::get(row, "name"))),
                              itemQualityHexString(touchCard_->itemQuality())});
    // While the question is open touchCard_, the icon and cardPlace_ stay as they are, because
    // unUsedBottonYesBackCall builds its request from them.
    addDialogWithTaget(kDialogTakeOff, text);
    // The question is the only way on: without it the fate goes back.
    if (dynamic_cast<gameui::CFDialog*>(getChildByTag(kBoxTag))) return;
  } else {
    showTextWithString(gameui::localizedText("guanxing_package_full"));
  }
  touchCard_->setItemVisible(true);
  changeTouchGXCard(nullptr);
}

void GuanXing::unUsedBottonYesBackCall(platform::Object* /*sender*/) {
  removeChildByTag(kBoxTag, true);
  if (!touchCard_) return;
  setIsSend(true);
  // The place sent is the one checkFateWithTouch noted when the drag began, as a drop away from
  // the slots does not change it.
  GameConnection::request("tackOffFt", getDataDict(), this, VX_SEL(GuanXing::didUnUsedFate),
                          getSelectorDict());
  touchCard_->setItemVisible(true);
  removeChildByTag(kFloatingIconTag, true);
}

Dict GuanXing::getDataDict() const {
  // The rid sent is cardRoleID_, not cardRoleRID_; didUsedFate checks the reply against the same
  // value.
  return Dict{{"id", touchCard_ ? touchCard_->getItemID() : 0}, {"rid", cardRoleID_}, {"place", cardPlace_}};
}

Dict GuanXing::getSelectorDict() const {
  // Holds values rather than cards, so the reply handler sees what was true at sending even if the
  // window's fields have changed since. The target's entry is left out when there is none.
  Dict snapshot{{"cardRoleID", cardRoleID_}, {"cardRoleRID", cardRoleRID_}, {"cardPlace", cardPlace_}};
  if (touchCard_) snapshot["touchCardDict"] = touchCard_->getCardDict();
  if (Ref<Card> target = tagetCard_.lock()) snapshot["tagetCardDict"] = target->getCardDict();
  return snapshot;
}

void GuanXing::didUsedFate(const Value& reply, const Value& snapshot) {
  const Value& data = platform::get(reply, "d");
  const Value& touchDict = platform::get(snapshot, "touchCardDict");
  const std::int32_t fateId = guanXingDragInt(touchDict, carddict::kId);
  // The reply must name the fate and the hero that were sent. Requiring fateId > 0 rules out a
  // snapshot without a fate.
  const bool ok = guanXingDragInt(reply, "s") == 1 && data.is_object() && fateId > 0 &&
                  guanXingDragInt(data, "id") == fateId &&
                  guanXingDragInt(data, "rid") == guanXingDragInt(snapshot, "cardRoleID");
  if (ok) {
    // The target is held weakly and may be gone by now; the store is updated below all the same.
    Ref<Card> slot = tagetCard_.lock();
    if (slot) {
      slot->changeItemWithDict(platform::dictValue(touchDict));
      slot->setItemUsed(true);
    }
    // When source and target are the same card, emptying it would remove the fate just put there.
    if (touchCard_ && touchCard_ != slot) touchCard_->removeItem();
    // Must come before the text, the force and the list build below, which are to show the new
    // state.
    GameConfigure::shared().wearFate(fateId, guanXingDragInt(snapshot, "cardPlace"),
                                     guanXingDragInt(snapshot, "cardRoleID"));
    changeTouchGXCard(nullptr);
    wearFateText(true, slot ? slot->getItemID() : fateId);
    updateFateForceWithRoleID(cardRoleRID_);
    loadUsedFateList();
    // Each call asks for the tutorial again: ending a step takes its layer
    // away, and the next step makes its own.
    Intro::share()->removeCurrenTipsAndNextStep(kIntroSlotStep);
    if (menu_) Intro::share()->runIntroTager(menu_->getChildByTag(kStarGazingTag), kIntroStarStep);
  } else {
    // A reply with status 1 that fails the other checks puts the fate back without a message.
    if (guanXingDragInt(reply, "s") != 1) showTextWithString(gameui::localizedText("guanxing_no_operate"));
    if (touchCard_) touchCard_->setItemVisible(true);
    changeTouchGXCard(nullptr);
  }
  // Last, because clearing it applies a list build that waited, and that must find the cards and
  // touchCard_ settled.
  setIsSend(false);
}

void GuanXing::didUnUsedFate(const Value& reply, const Value& snapshot) {
  const Value& data = platform::get(reply, "d");
  const Value& touchDict = platform::get(snapshot, "touchCardDict");
  const std::int32_t fateId = guanXingDragInt(touchDict, carddict::kId);
  // Here the fate comes back under "uid", where the reply to wearing has it under "id".
  const bool ok = guanXingDragInt(reply, "s") == 1 && data.is_object() && fateId > 0 &&
                  guanXingDragInt(data, "uid") == fateId;
  if (ok) {
    GameConfigure::shared().tackOffFate(fateId, guanXingDragInt(snapshot, "cardPlace"),
                                        guanXingDragInt(snapshot, "cardRoleID"));
    Ref<Card> slot = touchCard_;
    Ref<Card> cell = tagetCard_.lock();
    // No cell was chosen, it has gone, or it is the slot itself: the fate goes into the first free
    // cell, for which the grid grows by a page if it is full.
    if (!cell || cell == slot) cell = getNoItemCard();
    if (cell) {
      // Filled from the snapshot's dictionary and not from the slot, which is emptied right after.
      cell->changeItemWithDict(platform::dictValue(touchDict));
      cell->setItemUsed(false);
    }
    if (slot) slot->removeItem();
    changeTouchGXCard(nullptr);
    updateFateForceWithRoleID(cardRoleRID_);
  } else {
    if (guanXingDragInt(reply, "s") != 1) showTextWithString(gameui::localizedText("guanxing_no_operate"));
    if (touchCard_) touchCard_->setItemVisible(true);
    changeTouchGXCard(nullptr);
  }
  setIsSend(false);
}

// ---- Texts of wearing.

void GuanXing::wearFateText(bool worn, std::int32_t fateId) {
  Ref<VxSprite> shown;
  if (worn) {
    // A null node or one that is not a sprite gives null here, and then nothing is shown.
    shown = Ref<VxSprite>(dynamic_cast<VxSprite*>(getWearFateTextSprite(fateId).get()));
  } else {
    // An experience fate gets its own text, apart from the general one for a failed wearing.
    const char* key = isEXPFateWithItemID(fateId) ? "guanxing_not_equip" : "guanxing_equip_fail";
    shown = VxLabelTTF::labelWithString(gameui::localizedText(key), kGuanXingDragFont, 20);
  }
  if (!shown) return;
  const CGPoint at = messagePoint();
  gameui::ClickAnimation::showSpriteInLayer(this, kMessageZ, nullptr, at, at, shown, false);
}

Ref<VxNode> GuanXing::getWearFateTextSprite(std::int32_t fateId) const {
  GameConfigure& store = GameConfigure::shared();
  const Value fate = store.getPlayerFateInfoById(fateId);
  if (!fate.is_object()) return nullptr;
  const std::int32_t level = guanXingDragInt(fate, "level");
  // Outside 1 to kMaxFateLevel no text is made.
  if (level < 1 || level > fates::kMaxFateLevel) return nullptr;
  const std::int32_t fid = guanXingDragInt(fate, "fid");
  const GameConfigure::StaticRows& rows = store.staticRows();
  const Value row = rows.fate ? rows.fate(fid) : Value();
  if (!row.is_object()) return nullptr;
  const std::string colors = rows.setting ? platform::stringValue(rows.setting("qcolors")) : std::string();
  const std::int32_t quality = guanXingDragInt(row, "quality");
  // The name is escaped so that its characters are not read as markup. A quality without a colour
  // in "qcolors" falls back to white.
  std::string markup =
      gameui::localizedFormat("guanxing_equip",
                              {gameui::markupEscape(platform::stringValue(platform::get(row, "name")))}) +
      gameui::localizedFormat("guanxing_equip_ok",
                              {gameui::markupQualityColorHex(colors, quality).value_or("#FFFFFF"), "#20#0"});
  const Value levelRow = rows.fateLevel ? rows.fateLevel(fid, level) : Value();
  for (const std::string_view key : gameui::propertyLabelKeys()) {
    // Each text is "field|label", with an optional third part marking a percentage. With
    // "atk|Attack" and a level row whose atk is 30, the line added is "Attack#eeeeee#16#0|", the
    // amount text for 30, and "*".
    const std::vector<std::string> parts = platform::split(gameui::localizedText(key), '|');
    if (parts.size() < 2) continue;
    const double value = platform::doubleValue(platform::get(levelRow, parts[0]));
    // Written as a negation so that a value that is not a number is left out too, along with zero
    // and negative ones.
    if (!(value > 0)) continue;
    std::string name;
    std::string amount;
    if (parts.size() == 3) {
      name = gameui::markupEscape(parts[1]) + "#eeee00#16#0";
      amount = gameui::localizedFormat("guanxing_upgrade_1", {value, "%"});
    } else {
      name = gameui::markupEscape(parts[1]) + "#eeeeee#16#0";
      amount = gameui::localizedFormat("guanxing_upgrade_2", {value});
    }
    markup += name + "|" + amount + "*";
  }
  Ref<gameui::StringSprite> text = gameui::StringSprite::create(
      markup, std::string(kGuanXingDragFont), colorHexString(0xFFFFFF), CGSize{150, 0}, 16, 25, false);
  if (!text) return nullptr;
  text->setIsWrapping(true);
  text->parse();
  return text;
}
