/*
 * Sorts each touch on the card grid into a tap, a page drag or the lifting of an equipment card,
 * and collects checked cards for a batch sale. vxTouchBegan resets the flags and may start the
 * hold timer; the first deciding move or the timer then settles what the touch is. Paging is
 * passed on to CardLayer, while a lifted card is followed here through weak references to the card
 * and its icon. Every way out of a touch goes through removeCurrenCardData, which can be called at
 * any time, also with nothing lifted.
 */
#include "items/PPCardLayer.h"

#include <cmath>

#include "data/GameConfigure.h"
#include "engine/core/VxTouchDispatcher.h"
#include "items/CharacterPanelLink.h"
#include "items/PackagePanel.h"
#include "items/cardDictionary.h"
#include "platform/foundation/Clock.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"

namespace {

// The window host when it exists (never made here).
gameui::Window* ppHost() { return gameui::Window::existing(); }

bool ppCharacterWindowOpen() {
  gameui::Window* host = ppHost();
  return host && host->isHasWindowByType(PackagePanel::kCharacterWindowType);
}

std::int32_t ppIntOf(const platform::Value& dict, std::string_view key) {
  return platform::intValue(platform::get(dict, key));
}

}  // namespace

Ref<PPCardLayer> PPCardLayer::create() {
  auto layer = make<PPCardLayer>();
  const CGSize window = gameui::windowSize();
  if (!layer->initWithColor(_vxColor4B{0, 0, 0, 0}, window.width, window.height)) return nullptr;
  return layer;
}

void PPCardLayer::onExit() {
  // The lifted icon lives on the window host: it goes with the grid.
  removeCurrenCardData();
  removeAllChildrenWithCleanup(true);
  cards_.reset();
  releaseTouch();
  CardLayer::onExit();
}

// Own cards that are checked are grouped by type; other types are left out. Checked equipment 11
// and 12 with fate 7 gives {"equip": [11, 12], "fate": [7]}, and nothing checked gives an empty
// dictionary.
platform::Dict PPCardLayer::checkedSale() const {
  platform::List equip, item, fate;
  for (Card* card : getLayerItemArray()) {
    if (!card->isOwnItem() || !card->itemSelected()) continue;
    switch (card->getItemType()) {
      case kItemSystemTypeEquipment: equip.emplace_back(card->getItemID()); break;
      case kItemSystemTypeItem: item.emplace_back(card->getItemID()); break;
      case kItemSystemTypeFate: fate.emplace_back(card->getItemID()); break;
      default: break;
    }
  }
  platform::Dict sale;
  if (!equip.empty()) sale["equip"] = std::move(equip);
  if (!item.empty()) sale["item"] = std::move(item);
  if (!fate.empty()) sale["fate"] = std::move(fate);
  return sale;
}

void PPCardLayer::saleBatItem() {
  const platform::Dict sale = checkedSale();
  if (auto* panel = dynamic_cast<PackagePanel*>(target())) panel->saleItemWithIDArrayDict(sale);
}

void PPCardLayer::callbackTouch(VxLayerList* /*list*/, VxListItem* item, VxTouch* /*touch*/) {
  auto* card = dynamic_cast<Card*>(item);
  if (!card || !card->isOwnItem()) return;
  card->setItemSelected(!card->itemSelected());
  isTouchItem_ = true;
  if (auto* panel = dynamic_cast<PackagePanel*>(target())) {
    panel->setMessageBoxWith(card->getItemType(), card->getItemID(), card->itemCount());
  }
}

void PPCardLayer::stopHoldTimer() {
  if (!holdTimerOn_) return;
  holdTimerOn_ = false;
  unschedule(VX_SEL(PPCardLayer::isMoveItemBackCall));
}

void PPCardLayer::removeCurrenCardData() {
  stopHoldTimer();
  // Both are locked into strong references first, so card and icon stay alive through the calls
  // below even if one of those drops its last other owner.
  Ref<Card> card = currenCard_.lock();
  Ref<VxNode> drop = dropObj_.lock();
  if (card) {
    card->showItem();
    if (CharacterPanelLink* panel = CharacterPanelLink::shared()) panel->closeEqdes();
    if (gameui::Window* host = ppHost()) host->removeChildByTag(kDropTag, true);
  }
  // The icon goes even when its card went first (a rebuild emptied it).
  if (drop && drop->parent()) drop->removeFromParentAndCleanup(true);
  currenCard_.reset();
  dropObj_.reset();
  currenEqPart_ = 0;
}

bool PPCardLayer::vxTouchBegan(VxTouch* touch, VxEvent* event) {
  if (!touch) return false;
  if (!touchInCut(convertToNodeSpace(touch->locationInGL()))) {
    releaseTouch();
    return false;
  }
  removeCurrenCardData();
  // Times, start point and the neighbouring pages (the grid's own start).
  if (!CardLayer::vxTouchBegan(touch, event)) return false;
  // The touch is kept because the hold timer reads its position later, outside any touch callback.
  startTouch_ = touch;
  isMoveItem_ = isMovePackage_ = isMoveTouch_ = false;
  auto* panel = dynamic_cast<PackagePanel*>(target());
  if (ppCharacterWindowOpen() && panel && !panel->isSaleSelect() &&
      panel->getNowItemLayerType() == PackagePanel::kTypeEquipment) {
    holdTimerOn_ = true;
    // Repeats until it lifts or gives up: it waits while the character side
    // is busy.
    schedule(VX_SEL(PPCardLayer::isMoveItemBackCall), kHoldDelay);
  }
  return true;
}

void PPCardLayer::vxTouchMoved(VxTouch* touch, VxEvent* event) {
  if (!touch) return;
  const CGPoint local = convertToNodeSpace(touch->locationInGL());
  // The choice is made once per touch. The hold timer sets isMoveItem_ itself, so after a lift the
  // first move skips this block and drags the icon.
  if (!isMoveTouch_ && !isMoveItem_) {
    // A negative start time means none was recorded and counts as 60 s, which selects the item
    // drag.
    const double t = touchStartTime_ < 0 ? kItemAfter : platform::Clock::shared().now() - touchStartTime_;
    if (t < kPageOnlyAfter) {
      const float dx = local.x - pageStartMovePos_.x;
      const float dy = local.y - pageStartMovePos_.y;
      // From a start at (100, 100), a move to (112, 116) is exactly 20 points away and still
      // waits; (113, 116) is about 20.6 away and pages. While waiting no flag is set, so the next
      // move is judged again.
      if (std::hypot(dx, dy) <= kDeadZone) return;
      isMovePackage_ = true;
    } else if (t < kItemAfter) {
      isMovePackage_ = true;
    } else {
      isMoveItem_ = true;
    }
    isMoveTouch_ = true;
  }
  if (isMovePackage_) {
    // Once the touch pages, the timer must not lift a card from under the moving finger.
    stopHoldTimer();
    CardLayer::vxTouchMoved(touch, event);
  } else if (isMoveItem_) {
    Ref<VxNode> drop = dropObj_.lock();
    gameui::Window* host = ppHost();
    if (drop && host) drop->setPosition(host->convertToNodeSpace(touch->locationInGL()));
  }
}

void PPCardLayer::vxTouchEnded(VxTouch* touch, VxEvent* event) {
  stopHoldTimer();
  // A tap or a page drag ends in the grid; an item drag ends here.
  if (touch && !endTapOrPageDrag(touch, event)) {
    if (Ref<Card> card = currenCard_.lock()) {
      gameui::Window* host = ppHost();
      // The limit itself is outside: x 549 can wear the piece, x 550 cannot.
      const bool inDropArea = host && host->convertToNodeSpace(touch->locationInGL()).x < kDropLimitX;
      const std::int32_t id = card->getItemID();
      if (inDropArea && ppCharacterWindowOpen() && id > 0) {
        if (CharacterPanelLink* panel = CharacterPanelLink::shared()) {
          // The drag ends first: the panel's answer may rebuild this grid.
          removeCurrenCardData();
          panel->wearChooseRoleEquip(id);
        }
      }
    }
  }
  // This covers the releases that wear nothing; after a wear it finds nothing left to undo.
  removeCurrenCardData();
  touchStartTime_ = -1;
  // With this set, a move without a new touch decides nothing and a late timer call gives up.
  isMoveTouch_ = true;
  releaseTouch();
}

void PPCardLayer::vxTouchCancelled(VxTouch* touch, VxEvent* event) {
  // The drag is undone before the grid handles the cancel, and nothing is worn.
  removeCurrenCardData();
  CardLayer::vxTouchCancelled(touch, event);
  isMoveTouch_ = true;
  releaseTouch();
}

void PPCardLayer::isMoveItemBackCall(float /*dt*/) {
  // Returning with the timer still running makes it try again 0.1 s later. Past this line it is
  // stopped, so the lift is attempted once per touch.
  if (CharacterPanelLink::charactersIsEquiping()) return;
  stopHoldTimer();
  gameui::Window* host = ppHost();
  if (isMoveTouch_ || !host || !host->isSetupEq() || !startTouch_) return;
  Ref<VxLayerList> list = cards_.lock();
  auto* card = list ? dynamic_cast<Card*>(list->itemForTouch(startTouch_.get())) : nullptr;
  if (!card || !card->isOwnItem()) return;
  // The touch no longer pages, whatever the card holds.
  isMoveItem_ = true;
  if (card->getItemType() != kItemSystemTypeEquipment) return;
  Ref<VxNode> icon = Card::getIconWithType(kItemSystemTypeEquipment, card->getBaseID());
  // The card is hidden only after its icon exists, so a failed icon leaves the card visible in the
  // grid.
  if (!icon) return;
  currenCard_ = card;
  card->hideItem();
  icon->setScale(kDropScale);
  icon->setPosition(host->convertToNodeSpace(startTouch_->locationInGL()));
  host->addChild(icon, kDropZ, kDropTag);
  dropObj_ = icon;
  // The slot of the piece's part lights up in the set's quality.
  GameConfigure& store = GameConfigure::shared();
  // The player's record leads by "eid" to the equipment row, which gives the part, and that row's
  // "sid" leads to the set, which gives the quality.
  const platform::Value record = store.getPlayerEquipInfoById(card->getItemID());
  const GameConfigure::StaticRows& rows = store.staticRows();
  const platform::Value row = rows.equipment ? rows.equipment(ppIntOf(record, "eid")) : platform::Value();
  const platform::Value set = rows.equipmentSet ? rows.equipmentSet(ppIntOf(row, "sid")) : platform::Value();
  currenEqPart_ = ppIntOf(row, "part");
  if (CharacterPanelLink* panel = CharacterPanelLink::shared()) panel->showEqdes(currenEqPart_, ppIntOf(set, "quality"));
}
