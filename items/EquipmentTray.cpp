/*
 * Runs one worn-equipment slot, from its data to the requests it sends. An entry fills the slot
 * with an icon, then the possessions cache is asked for advice, which decides whether a button
 * appears and what its tap does. Touches go through status_: a press becomes a tap or a drag, and
 * the release asks the panel for a description or for the piece to be taken off. The slot changes
 * no possessions itself; it hands requests to the hero panel.
 */
#include "items/EquipmentTray.h"

#include <cmath>

#include <fmt/format.h>

#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "items/Equipment.h"
#include "items/HeroPanelLink.h"
#include "ui/AlertManager.h"
#include "ui/NodeCentring.h"
#include "ui/VxSimpleButton.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"

using platform::Dict;
using platform::Value;

bool EquipmentTray::init() {
  if (!VxSprite::init()) return false;
  const float side = gameui::onPad() ? 86 : 43;
  setContentSize(CGSize{side, side});
  return true;
}

void EquipmentTray::onEnter() {
  VxSprite::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->addTargetedDelegate(this, kTouchPriority, true);
}

void EquipmentTray::onExit() {
  unscheduleAllSelectors();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  VxSprite::onExit();
}

void EquipmentTray::setPart(std::int32_t part) {
  part_ = part;
  removeChildByTag(kEmptyTag, true);
  // Part 3, for example, loads images/ui/panel/character_panel/eq3.png.
  gameui::addChildToCenter(*this, VxSprite::spriteWithFile(fmt::format(kEmptyFormat, part)), kEmptyZ, kEmptyTag);
}

// Expects rid_ and part_ to be set and the slot to be empty, since no earlier icon is removed
// here. Advice is requested even for an entry that is no object, so an empty slot can offer a
// piece too.
void EquipmentTray::updateWithDictionary(const Value& entry) {
  if (entry.is_object()) {
    eid_ = platform::intValue(platform::get(entry, "eid"));
    ueid_ = platform::intValue(platform::get(entry, "id"));
    const std::int32_t level = platform::intValue(platform::get(entry, "level"));
    PlayerDataHelper* helper = PlayerDataHelper::shared();
    const std::int32_t quality = helper ? helper->getEquipmentQuality(eid_) : 0;
    gameui::addChildToCenter(*this, Equipment::getEquipment(rid_, eid_, ueid_, part_, level, quality), kIconZ,
                             kIconTag);
  }
  checkEquipmentStatus();
}

void EquipmentTray::updateWithDictionary(std::int32_t rid, const Value& entry) {
  // Must run before rid_ is stored, because it sets rid_ back to 0 and the advice lookup needs the
  // new hero.
  removeEquipment();
  rid_ = rid;
  updateWithDictionary(entry);
}

void EquipmentTray::checkEquipmentStatus() {
  userAction_ = 0;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  // The cache counts parts from 0 and the slot from 1, so part 3 asks with 2. Without the cache
  // the advice is action 0, which adds no button.
  eDict_ = helper ? helper->getNewEquipForRole(rid_, part_ - 1) : Dict{{"action", 0}};
  userAction_ = platform::intValue(platform::get(eDict_, "action"));
  if (userAction_ == 0 || getChildByTag(kAdviceTag)) return;
  Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(kAdviceImage, kAdviceSelectImage, this,
                                                              VX_SEL(EquipmentTray::doUpdateEquipment));
  if (!button) return;
  // The button lies over the slot's corner; at -150 it is offered the touch ahead of the slot's
  // own handler at -148.
  button->setPriority(kAdvicePriority);
  const float inset = gameui::onPad() ? 10 : 5;
  const CGSize size = contentSize();
  // Near the top-right corner: (38, 38) in a 43-point slot, (76, 76) in the pad's 86.
  button->setPosition(CGPoint{size.width - inset, size.height - inset});
  addChild(button, kAdviceZ, kAdviceTag);
}

void EquipmentTray::removeEquipment() {
  removeChildByTag(kAdviceTag, true);
  removeChildByTag(kIconTag, true);
  ueid_ = 0;
  eid_ = 0;
  rid_ = 0;
  userAction_ = 0;
}

void EquipmentTray::endUpdateEquipment() {
  if (HeroPanelLink* panel = HeroPanelLink::shared()) panel->requestShiftWithPart(part_, eDict_);
}

void EquipmentTray::doUpdateEquipment(platform::Object* /*sender*/) {
  HeroPanelLink* panel = HeroPanelLink::shared();
  if (panel && panel->isMarkModel()) return;
  if (userAction_ == 1) {
    endUpdateEquipment();
    return;
  }
  if (userAction_ != 2) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  const Value& advised = platform::get(eDict_, "data");
  // The price depends on two levels, that of the worn piece and that of the advised one.
  const std::int32_t cost = helper->getEquipmentMoveCost(helper->getEquipmentLevel(ueid_),
                                                         platform::intValue(platform::get(advised, "level")));
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  // Silver equal to the price is enough: with a cost of 500, 500 goes on to the confirmation and
  // 499 gets the refusal.
  if (GameConfigure::shared().getPlayerMoney() < cost) {
    alerts->showMessageWithConfirm(gameui::localizedFormat("equipment_no_money", {static_cast<long long>(cost)}),
                                   nullptr, {});
    return;
  }
  // The confirmation sends what it priced: this advice and this worn piece.
  Dict priced = eDict_;
  // Despite the key's name this is ueid_, the id of the worn piece itself, not its kind eid_.
  priced["eid1"] = ueid_;
  pricedMove_ = std::move(priced);
  alerts->showMessage(gameui::localizedFormat("equipment_change_spend", {static_cast<long long>(cost)}), this,
                      VX_SEL(EquipmentTray::confirmLevelMove), {});
}

void EquipmentTray::confirmLevelMove() {
  if (!pricedMove_) return;
  const Dict priced = std::move(*pricedMove_);
  // Moving the dictionary out leaves the optional engaged, so it is reset explicitly; a second
  // call then finds nothing and sends nothing.
  pricedMove_.reset();
  if (HeroPanelLink* panel = HeroPanelLink::shared()) panel->requestShiftWithPart(part_, priced);
}

void EquipmentTray::doTakeOffEquipment() {
  HeroPanelLink* panel = HeroPanelLink::shared();
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!panel || ueid_ < 1) return;
  // The panel wants the hero's user role id, so the kind id in rid_ is translated first; without
  // the cache 0 is sent.
  panel->takeOffEquipment(Dict{{"id", ueid_}, {"rid", helper ? helper->getUserRoleId(rid_) : 0}});
}

bool EquipmentTray::isShowUpdate() const { return getChildByTag(kAdviceTag) != nullptr; }

Equipment* EquipmentTray::icon() const { return dynamic_cast<Equipment*>(getChildByTag(kIconTag)); }

VxSimpleButton* EquipmentTray::adviceButton() const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(kAdviceTag));
}

bool EquipmentTray::isTouchInSite(const VxTouch* touch) {
  const CGPoint p = convertTouchToNodeSpaceAR(touch);
  const CGSize size = contentSize();
  const CGPoint anchor = anchorPoint();
  // The point is relative to the anchor: with an anchor of 0.5 and a side of 43, each axis accepts
  // -21.5 to 21.5.
  return -size.width * anchor.x <= p.x && p.x <= size.width * (1 - anchor.x) &&
         -size.height * anchor.y <= p.y && p.y <= size.height * (1 - anchor.y);
}

bool EquipmentTray::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!isTouchInSite(touch)) return false;
  touchSwipe_ = touch->locationInGL();
  status_ = 1;
  return true;
}

void EquipmentTray::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  const CGPoint point = touch->locationInGL();
  if (status_ == 1) {
    // Both axes must stay under the limit to remain a press: a move of (9, 9) is still a tap, (10,
    // 0) starts the drag. Distance is measured from where the touch began.
    if (std::fabs(point.x - touchSwipe_.x) < kDragDistance && std::fabs(point.y - touchSwipe_.y) < kDragDistance)
      return;
    status_ = 2;
    // The origin moves to the current point so that the icon starts from the slot's centre instead
    // of jumping by the distance already covered.
    touchSwipe_ = point;
    // The whole slot is raised, as the icon is its child and would otherwise pass beneath slots
    // drawn later.
    if (VxNode* parent = this->parent()) parent->reorderChild(Ref<VxNode>(this), kDraggingZ);
    if (Equipment* piece = icon()) piece->showOther(false);
    return;
  }
  if (status_ == 2) {
    if (Equipment* piece = icon()) {
      const CGSize size = contentSize();
      // The finger's travel since the drag began is added to the slot's centre: from x 100 to 120
      // in a 43-point slot gives 20 + 21.5 = 41.5.
      piece->setPosition(
          CGPoint{point.x - touchSwipe_.x + size.width / 2, point.y - touchSwipe_.y + size.height / 2});
    }
  }
}

void EquipmentTray::vxTouchEnded(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (status_ == 1) {
    // A tap on an empty slot, or on one without a part, asks for nothing.
    if (ueid_ > 0 && part_ > 0) {
      if (HeroPanelLink* panel = HeroPanelLink::shared()) panel->requestShowEquipmentDescribe(ueid_, part_);
    }
    return;
  }
  if (status_ == 2) {
    if (VxNode* parent = this->parent()) parent->reorderChild(Ref<VxNode>(this), kDroppedZ);
    // The icon returns to its place before the request goes out; the piece is not removed here, so
    // the slot keeps showing it until it is updated.
    restoreIcon();
    doTakeOffEquipment();
  }
}

// A cancelled drag puts the icon back without asking for the piece to be taken off.
void EquipmentTray::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) { restoreIcon(); }

void EquipmentTray::restoreIcon() {
  Equipment* piece = icon();
  // An empty slot can be dragged as well, and then has no icon to put back.
  if (!piece) return;
  piece->showOther(true);
  const CGSize size = contentSize();
  piece->setPosition(CGPoint{size.width / 2, size.height / 2});
}
