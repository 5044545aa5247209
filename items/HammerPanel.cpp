/*
 * Runs a window in which a hero's equipment is dragged onto an anvil and raised one level by a
 * server request. Selecting a hero card fills the slots with icons; the touch methods move an
 * icon, then fly it to the anvil or home. The icon marked as selected lies on the anvil, and
 * showConsumables shows its cost and gains around it. strengthen sends the request, didStrengthen
 * takes the reply, and showClickBackCall ends the forging effect. isMove_, isSende_ and
 * isDisplayEffect_ together keep a new drag or request from starting during a flight, a request or
 * the effect, while the tutorial advances alongside.
 */
#include "items/HammerPanel.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallFunc.h"
#include "engine/actions/VxCallFuncN.h"
#include "engine/actions/VxJumpTo.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/core/VxTouch.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxLabelTTF.h"
#include "items/EquipmentIcon.h"
#include "items/ItemsHooks.h"
#include "net/GameConnection.h"
#include "platform/foundation/Strings.h"
#include "ui/ClickAnimation.h"
#include "ui/ItemIconViewerContent.h"
#include "ui/MessageBox.h"
#include "ui/RichTextLayout.h"
#include "ui/RoleCard.h"
#include "ui/ShowItem.h"
#include "ui/StretchingImg.h"
#include "ui/StringSprite.h"
#include "ui/itemColors.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"
#include "world/MapManager.h"

namespace {

using platform::Value;

constexpr const char* kHammerFont = "Verdana-Bold";

// The attribute rows the level panel lists, in order (the property table's
// first 21 keys).
constexpr const char* kHammerPropertyKeys[] = {
    "config_property_str", "config_property_dex", "config_property_vit", "config_property_int",
    "config_property_hp",  "config_property_mp",  "config_property_atk", "config_property_stk",
    "config_property_def", "config_property_spd", "config_property_mps", "config_property_mpr",
    "config_property_hit", "config_property_mis", "config_property_bok", "config_property_cot",
    "config_property_cri", "config_property_cpr", "config_property_pen", "config_property_tuf",
    "config_property_cob"};

std::int32_t hammerInt(const Value& row, const char* key) { return platform::intValue(platform::get(row, key)); }

// Inclusive of all four edges.
bool hammerRectHolds(const CGRect& rect, CGPoint point) {
  return point.x >= rect.origin.x && point.x <= rect.origin.x + rect.size.width && point.y >= rect.origin.y &&
         point.y <= rect.origin.y + rect.size.height;
}

// The tutorial's step reached, read from the record when it is still unread
// (an unread step is never taken for a large one).
std::int32_t hammerIntroStep() { return Intro::readCurrenStep(); }

Ref<GameDB> hammerDB() { return GameDB::shared(); }

// An attribute value shown on the level panel: "%.0f" of a positive value.
std::optional<std::string> hammerShownValue(const Value& row, const std::string& column) {
  // No value means no row, or a value that is not above zero. The negated comparison also refuses
  // NaN. A small positive value such as 0.4 passes and is printed as 0.
  if (!row.is_object()) return std::nullopt;
  const double value = platform::doubleValue(platform::get(row, column));
  if (!(value > 0)) return std::nullopt;
  return fmt::format("{:.0f}", value);
}

// The anvil picture's wood round the piece's name, as drawn.
constexpr _vxColor3B kAnvilWood{118, 74, 39};

// A quality colour as the piece's name shows it on the anvil's wood: lifted
// toward white, a tenth of the way at a time, until it stands out from the
// wood at 3.5:1 or more (every quality's own colour reads under 3:1 there).
_vxColor3B onAnvilWood(_vxColor3B colour) { return liftedToContrast(colour, kAnvilWood, 3.5); }

// Actions are stopped before the node leaves, and the Ref holds the child while the parent lets go
// of it. A tag without a child is ignored.
void hammerRemoveTagged(VxNode& parent, int tag) {
  if (VxNode* child = parent.getChildByTag(tag)) {
    child->stopAllActions();
    parent.removeChild(Ref<VxNode>(child), true);
  }
}

}  // namespace

HammerPanel::HammerPanel() = default;

// The connection is told to forget the panel here as well as in onExit, so that a reply is not
// delivered to a destroyed receiver.
HammerPanel::~HammerPanel() { GameConnection::freeRequest(this); }

CGRect HammerPanel::boxRect() {
  return gameui::onPad() ? CGRect{{128, 18}, {720, 490}} : CGRect{{102.35f, 15}, {417.5f, 275}};
}

// Where a piece comes to rest. The anvil's picture is placed by its upper left corner in
// openWindow, so moving the one does not move the other.
CGPoint HammerPanel::anvilPoint() { return gameui::onPad() ? CGPoint{345, 300} : CGPoint{230, 174}; }

// Slots run left to right in rows of three, the rows downward. Slot 4 is column 1, row 1: 704, 326
// on the pad and 430, 187 on a phone.
CGPoint HammerPanel::slotPoint(int k) {
  const int column = k % 3, row = k / 3;
  if (gameui::onPad()) return CGPoint{610.0f + 94.0f * column, 420.0f - 94.0f * row};
  return CGPoint{379.0f + 51.0f * column, 238.0f - 51.0f * row};
}

void HammerPanel::onExit() {
  // A reply still on its way is merged into the record by the applier of
  // replies without a receiver.
  GameConnection::freeRequest(this);
  WindowComponent::onExit();
}

// The order matters: openWindow makes the anvil and the slot frames, reload fills the hero column,
// and centreOnContent and pointSlotStep then look those nodes up by tag.
void HammerPanel::onEnter() {
  WindowComponent::onEnter();
  setTouchPriority(kTouchPriority);
  setTouchEnabled(true);
  openWindow();
  reload();
  centreOnContent();
  pointSlotStep();
  // The locks start open. onExit drops a pending request, so its reply could not clear isSende_
  // for the next visit.
  isDisplayEffect_ = false;
  isMove_ = false;
  isSende_ = false;
}

void HammerPanel::centreOnContent() {
  // The pad's parts were laid out for a frame narrower than the pad's: the
  // frame stands centred across on the hero column and the box. Up and down
  // they keep their band under the caption (the frame's own height is
  // passed). A phone's frame holds them in its middle already.
  VxSprite* frame = background();
  if (!gameui::onPad() || !frame) return;
  const CGRect box = boxRect();
  float left = box.origin.x;
  // The hero column widens the span to the left. If its box begins at 30, the span runs from 30 to
  // the box's right edge at 848 and is 818 wide; without a column the box alone counts.
  if (VxNode* list = getChildByTag(kHeroListTag)) left = std::min(left, list->boundingBox().origin.x);
  const float right = box.origin.x + box.size.width;
  const CGRect across = frame->boundingBox();
  centreFrameOn(CGRect{CGPoint{left, across.origin.y}, CGSize{right - left, across.size.height}});
}

void HammerPanel::pointSlotStep() {
  // The step asks for a piece to be dragged onto the anvil: it points at
  // the first piece's slot, and its finger goes to the anvil. A hero
  // without pieces has nothing to drag: no step.
  VxNode* slot = getChildByTag(kSlotFrameTag);
  VxNode* anvil = getChildByTag(kAnvilTag);
  if (!iconAt(0) || !slot || !anvil) return;
  Intro::share()->runIntroDrag(slot, anvil, kSlotStep);
}

void HammerPanel::backToSlotStep() {
  // Nothing lies on the anvil (a piece was dropped elsewhere or taken off
  // it): the tutorial goes back to the drag it asks for.
  if (selectedIcon()) return;
  // The step is read again after each runBackIntro, and the loop ends only when it has left the
  // range above kSlotStep up to kStrengthenStep, so each call has to lower it. Steps past
  // kStrengthenStep are left alone.
  for (std::int32_t step = Intro::readCurrenStep(); step > kSlotStep && step <= kStrengthenStep;
       step = Intro::readCurrenStep()) {
    Intro::share()->runBackIntro();
  }
  if (Intro::readCurrenStep() == kSlotStep) pointSlotStep();
}

void HammerPanel::openWindow() {
  const bool pad = gameui::onPad();
  Ref<gameui::MessageBox> box =
      gameui::MessageBox::create(CGPoint{0, 0}, pad ? _vxColor4B{204, 125, 14, 128} : _vxColor4B{74, 51, 21, 255});
  const CGRect area = boxRect();
  if (box) {
    box->setContentSize(area.size);
    box->setPosition(area.origin);
    addChild(box, 0);
  }

  Ref<VxLabelTTF> info = VxLabelTTF::labelWithString(gameui::localizedText("hammer_info"), kHammerFont,
                                                     pad ? 16 : 9);
  if (info) {
    info->setAnchorPoint(CGPoint{1, 0.5f});
    info->setPosition(pad ? CGPoint{825, 490} : CGPoint{484.5f, 275});
    addChild(info, 0);
  }

  for (int k = 0; k < kSlotCount; ++k) {
    Ref<VxSprite> frame = VxSprite::spriteWithFile(kFrameImage);
    if (!frame) continue;
    if (!pad) frame->setScale(1.14f);
    frame->setPosition(slotPoint(k));
    // The tag offset is 4 per row and 3 per column, which differs for each place in the grid: slot
    // 4 gets 7, slot 5 gets 10. Slot 0 gets kSlotFrameTag itself, the tag pointSlotStep looks for.
    addChild(frame, 0, kSlotFrameTag + 4 * (k / 3) + 3 * (k % 3));
  }

  hammerRemoveTagged(*this, kAnvilTag);
  Ref<VxSprite> anvil = VxSprite::spriteWithFile(pad ? kPadAnvilImage : kPhoneAnvilImage);
  // The resting point stands in as the hidden frame's place when the anvil's picture cannot be
  // loaded.
  CGPoint anvilAt = anvilPoint();
  if (anvil) {
    anvil->setAnchorPoint(CGPoint{0.5f, 0.5f});
    const CGSize size = anvil->contentSize();
    const float w = size.width * anvil->scaleX(), h = size.height * anvil->scaleY();
    const CGPoint topLeft =
        pad ? CGPoint{134, 498} : CGPoint{area.origin.x + 10, area.origin.y + area.size.height - 8};
    // The picture hangs from its upper left corner, whatever its size, and the node is set by its
    // centre. On the pad a picture of 200 by 100 comes to 234, 448.
    anvilAt = CGPoint{topLeft.x + w / 2, topLeft.y - h / 2};
    anvil->setPosition(anvilAt);
    addChild(anvil, 0, kAnvilTag);
  }
  hammerRemoveTagged(*this, kAnvilFrameTag);
  // An invisible node of slot size at the anvil: vxTouchBegan hands it to the tutorial as the
  // thing to point at while a piece is dragged.
  if (Ref<VxSprite> hidden = VxSprite::spriteWithFile(kFrameImage)) {
    hidden->setVisible(false);
    hidden->setPosition(anvilAt);
    addChild(hidden, 0, kAnvilFrameTag);
  }

  if (windowMenu_) windowMenu_->removeFromParentAndCleanup(true);
  windowMenu_ = VxMenu::node();
  if (!windowMenu_) return;
  windowMenu_->setIgnoreAnchorPointForPosition(true);
  windowMenu_->setPosition(CGPoint{0, 0});
  addChild(windowMenu_, kMenuZ);
  buttonSet();
}

void HammerPanel::buttonSet() {
  if (!windowMenu_) return;
  const bool pad = gameui::onPad();
  // A button's two pictures share a base name: "_1" is the normal look, "_2" the pressed one.
  auto button = [](const char* base, HammerPanel* target, const VxMenuItem::Action& call) {
    const std::string name(base);
    return VxMenuItemImage::itemWithNormalImage(name + "_1.png", name + "_2.png", target, call);
  };
  getOreItem_ = button(kGetOreButton, this, VX_SEL(HammerPanel::receiveOrg));
  strengthenItem_ = button(kStrengthenButton, this, VX_SEL(HammerPanel::strengthen));
  if (getOreItem_) {
    if (!pad) getOreItem_->setScale(1.2f);
    getOreItem_->setPosition(pad ? CGPoint{704, 55} : CGPoint{430, 32});
    windowMenu_->addChild(getOreItem_, 0);
  }
  if (strengthenItem_) {
    if (!pad) strengthenItem_->setScale(1.2f);
    strengthenItem_->setPosition(pad ? CGPoint{345, 55} : CGPoint{230, 32});
    windowMenu_->addChild(strengthenItem_, 1);
  }
  // The step is looked at when the buttons are made. One reached later brings the hidden button
  // out only when buttonSet runs again.
  if (hammerIntroStep() > kGetOreShownAfter) {
    Intro::share()->runIntroTager(getOreItem_.get(), kGetOreStep);
  } else if (getOreItem_) {
    getOreItem_->setVisible(false);
  }
}

void HammerPanel::closeWindow() {
  WindowComponent::closeWindow();
  // Up to and including kGetOreStep the tutorial stops with the window, whose nodes it points at;
  // a later step is left running.
  if (hammerIntroStep() <= kGetOreStep) Intro::stopAll();
}

// Replaces the hero column with a card for each team member and selects the first. An empty team
// leaves an empty column and selects nothing.
void HammerPanel::reload() {
  hammerRemoveTagged(*this, kHeroListTag);
  const bool pad = gameui::onPad();
  Ref<VxLayerList> list = VxLayerList::listWith(VxLayerList::kColumn, CGPoint{0, 0}, 5, pad ? 4 : 3.5f);
  if (!list) return;
  list->setDelegate(this);
  list->setIsDownward(true);
  gameui::RoleCard* first = nullptr;
  for (std::int32_t roleId : GameConfigure::shared().getTeamMember()) {
    Ref<gameui::RoleCard> card = gameui::RoleCard::create(2);
    if (!card) continue;
    card->initFormID(roleId);
    list->addChild(card);
    if (!first) first = card.get();
  }
  // The column hangs from the top, so its height is read after the cards are in. On the pad a
  // window of 600 with a column of 400 puts it at 600 - 66 - 400 = 134.
  const float h = contentSize().height, listH = list->contentSize().height;
  // On the pad the column keeps the selected card's rim (2.8 points past the
  // card) clear of the field.
  list->setPosition(pad ? CGPoint{30, h - 66 - listH} : CGPoint{51.75f, h - 33 - listH + 2.05f});
  addChild(list, 0, kHeroListTag);
  // Selected last: selectedEvent drops events from a list that does not carry kHeroListTag yet,
  // and it needs the column in place.
  if (first) list->setSelected(first);
}

void HammerPanel::selectedEvent(VxLayerList* list, VxListItem* item) {
  if (!list || list->tag() != kHeroListTag) return;
  auto* card = dynamic_cast<gameui::RoleCard*>(item);
  if (!card) return;
  // The old hero's icons are gone after this call, so iconAt(0) below speaks of the new hero.
  showEquipmentArray(card->RoleID());
  // Another hero's pieces: the drag step points at them (or goes, when the
  // hero has none).
  if (Intro::readCurrenStep() != kSlotStep) return;
  if (iconAt(0)) {
    pointSlotStep();
  } else {
    Intro::stopAll();
  }
}

// Takes away what showConsumables puts round the anvil. The owned count goes with the material
// icon, its parent. A new node added there needs its tag in this list, or it would stay when the
// piece leaves.
void HammerPanel::clearInfo() {
  for (int tag : {kLevelPanelTag, -988, kMaterialIconTag, kMaterialLineTag, kNameTag, kNeedLabelTag})
    hammerRemoveTagged(*this, tag);
}

void HammerPanel::clearAll() {
  for (int k = 0; k < kSlotCount; ++k) {
    removeChildByTag(kIconTag + k, true);
    removeChildByTag(kQualityTag + k, true);
  }
  clearInfo();
}

// Follows each worn piece from the role's slot to the owned piece, its equipment row and its set
// row, and shows an icon only if the whole chain is there. The set row gives the quality, so a
// piece without a set is not shown.
void HammerPanel::showEquipmentArray(std::int32_t roleId) {
  clearAll();
  if (roleId < 1) return;
  GameConfigure& store = GameConfigure::shared();
  const Value role = store.getPlayerRoleFromListById(roleId);
  if (!role.is_object()) return;
  Ref<GameDB> db = hammerDB();
  if (!db) return;
  // k counts icons, not parts, so the grid fills without gaps: a hero wearing only parts 1 and 4
  // has them in slots 0 and 1.
  int k = 0;
  for (int part = 1; part <= 6; ++part) {
    const std::int32_t ueid = hammerInt(role, fmt::format("eq{}", part).c_str());
    if (ueid <= 0) continue;
    const Value piece = store.getPlayerEquipInfoById(ueid);
    if (!piece.is_object()) continue;
    const std::int32_t eid = hammerInt(piece, "eid");
    if (eid <= 0) continue;
    const Value row = db->getEquipmentInfo(eid);
    if (!row.is_object()) continue;
    const std::int32_t sid = hammerInt(row, "sid");
    if (sid <= 0) continue;
    const Value set = db->getEquipmentSetInfo(sid);
    if (!set.is_object()) continue;

    Ref<EquipmentIcon> icon = EquipmentIcon::node();
    if (!icon) continue;
    icon->setIsSelect(false);
    icon->setIsMoving(false);
    icon->setEid(eid);
    icon->setUeid(ueid);
    icon->setLevel(hammerInt(piece, "level"));
    icon->setQuality(hammerInt(set, "quality"));
    const CGPoint at = slotPoint(k);
    icon->setPosition(at);
    // The slot is remembered as the icon's home; flyHome and equipmentForDefault bring it back
    // there.
    icon->setTarget(at);
    icon->setTag(kIconTag + k);
    icon->updateEquipment(eid);
    icon->updateLevel(icon->level());
    addChild(icon, kIconZ, kIconTag + k);
    // The quality frame is a node of its own beside the icon. Other methods find its tag by adding
    // kIconToQuality to the icon's tag, so that constant has to equal the distance between the two
    // tag bases.
    showQualityWithTag(kQualityTag + k, at, icon->quality(), true);
    ++k;
  }
}

// Draws either the frame of a quality or, with shown false, the plain frame of a slot whose piece
// is away. Removing the old one first leaves one frame per tag.
void HammerPanel::showQualityWithTag(int tag, CGPoint position, std::int32_t quality, bool shown) {
  removeChildByTag(tag, true);
  Ref<VxSprite> frame =
      VxSprite::spriteWithFile(shown ? fmt::format("images/ui/common/quality{}.png", quality) : kFrameImage);
  if (!frame) return;
  if (!gameui::onPad()) frame->setScale(1.02f);
  frame->setPosition(position);
  addChild(frame, kQualityZ, tag);
}

// The pointers are borrowed from the children and hold only until clearAll removes the icons.
// Empty slots are left out, so a place in the vector is not a slot number.
std::vector<EquipmentIcon*> HammerPanel::icons() const {
  std::vector<EquipmentIcon*> found;
  for (int k = 0; k < kSlotCount; ++k) {
    if (auto* icon = dynamic_cast<EquipmentIcon*>(getChildByTag(kIconTag + k))) found.push_back(icon);
  }
  return found;
}

EquipmentIcon* HammerPanel::iconAt(int k) const { return dynamic_cast<EquipmentIcon*>(getChildByTag(kIconTag + k)); }

EquipmentIcon* HammerPanel::selectedIcon() const {
  for (EquipmentIcon* icon : icons()) {
    if (icon->isSelect()) return icon;
  }
  return nullptr;
}

bool HammerPanel::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return false;
  const CGPoint point = convertTouchToNodeSpace(touch);
  const std::vector<EquipmentIcon*> all = icons();
  // An icon removed in mid-flight, as when another hero is chosen, never reaches the
  // setIsActionStop at the end of its sequence. With no icon moving the lock is therefore let go
  // here.
  if (std::none_of(all.begin(), all.end(), [](EquipmentIcon* icon) { return icon->isMoving(); })) isMove_ = false;
  if (!isDisplayEffect_ && !isSende_ && !isMove_) {
    const CGPoint anvil = anvilPoint();
    for (EquipmentIcon* icon : all) {
      if (!hammerRectHolds(icon->rect(), point)) continue;
      // The plain frame is drawn at the icon's position, so only for a piece still in its slot.
      // One lifted from the anvil, or standing within kAnvilReach of it across, already left a
      // plain frame behind and would otherwise draw one on the anvil.
      if (!icon->isSelect() && std::fabs(icon->position().x - anvil.x) > kAnvilReach && !icon->isMoving()) {
        showQualityWithTag(icon->tag() + kIconToQuality, icon->position(), icon->quality(), false);
      }
      icon->setIsMoving(true);
      // A piece lifted off the anvil no longer counts as the one to strengthen. What is shown
      // round the anvil stays until the touch ends.
      icon->setIsSelect(false);
      // The dragged icon is drawn above the other children.
      reorderChild(Ref<VxNode>(icon), INT_MAX);
      icon->showLevelSetting(false);
      isMove_ = true;
      // Ending a step lets the tutorial's layer go: the next step asks anew.
      Intro::share()->removeCurrenTipsAndNextStep(kSlotStep);
      Intro::share()->runIntroTager(getChildByTag(kAnvilFrameTag), kAnvilStep);
      return true;
    }
  }
  // A touch that lifts nothing is still claimed anywhere inside the panel, edges included, which
  // is also what keeps taps during a lock from passing through.
  const CGSize size = contentSize();
  return point.x >= 0 && point.x <= size.width && point.y >= 0 && point.y <= size.height;
}

void HammerPanel::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return;
  const CGPoint point = convertTouchToNodeSpace(touch);
  for (EquipmentIcon* icon : icons()) {
    if (icon->isMoving()) icon->setPosition(point);
  }
}

void HammerPanel::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!touch) return;
  const CGPoint point = convertTouchToNodeSpace(touch);
  const std::vector<EquipmentIcon*> all = icons();
  // The finger's point decides, not the icon's box. The branch also runs when nothing was dragged:
  // a tap on the anvil's picture beside the piece lying there sends that piece home.
  if (checkCollide(point)) {
    bool landing = false;
    for (EquipmentIcon* icon : all) {
      if (icon->isSelect() && !isDisplayEffect_ && !isSende_) {
        // The piece that lay on the anvil makes room for the new one.
        isMove_ = true;
        flyHome(icon);
        clearInfo();
      } else if (icon->isMoving()) {
        // The new piece is not selected yet; equipmentCallForHammer does that on landing.
        flyToAnvil(icon);
        landing = true;
      }
    }
    // Only a piece that lands on the anvil moves the tutorial on to the
    // strengthen button.
    if (landing) {
      Intro::share()->removeCurrenTipsAndNextStep(kAnvilStep);
      Intro::share()->runIntroTager(strengthenItem_.get(), kStrengthenStep);
    }
    return;
  }
  // The drop missed the anvil. The dragged icon flies back, other loose icons are set straight
  // into their slots, and a piece lying on the anvil is left there.
  for (EquipmentIcon* icon : all) {
    if (icon->isMoving()) {
      isMove_ = true;
      flyHome(icon);
    } else if (!icon->isSelect()) {
      equipmentForDefault(icon);
    }
  }
  // True when the anvil was empty or the dragged piece came from it. If another piece still lies
  // there, its cost and the tutorial step stay.
  if (!selectedIcon()) {
    clearInfo();
    backToSlotStep();
  }
}

void HammerPanel::flyHome(EquipmentIcon* icon) {
  const CGPoint from = icon->position(), to = icon->target();
  // The flight covers 1000 points a second, so 500 points take half a second. The arc rises by
  // half the difference in height, in whole points: from 300 to 420 gives 60.
  const float distance = std::hypot(to.x - from.x, to.y - from.y);
  const float height = static_cast<float>(std::abs(static_cast<int>(from.y - to.y)) / 2);
  // A flight still going is ended first, so two jumps do not pull at the icon and the old
  // sequence's calls do not come later.
  icon->stopAllActions();
  // The calls run in this order for a reason: equipmentForDefault sets the icon exactly on its
  // slot, equipmentForShowDefault draws the quality frame at the icon's position, and only then
  // does setIsActionStop open the window to the next drag.
  icon->runAction(VxSequence::actions(
      VxJumpTo::actionWithDuration(distance / 1000.0f, to, height, 1),
      VxCallFuncN::actionWithTarget(this, VX_SEL(HammerPanel::equipmentForDefault)),
      VxCallFuncN::actionWithTarget(this, VX_SEL(HammerPanel::equipmentForShowDefault)),
      VxCallFunc::actionWithTarget(this, VX_SEL(HammerPanel::setIsActionStop))));
}

void HammerPanel::flyToAnvil(EquipmentIcon* icon) {
  const CGPoint anvil = anvilPoint();
  // A downward arc: the height is negative.
  const float height = -static_cast<float>(std::abs(static_cast<int>(icon->position().y - anvil.y)) / 2);
  icon->stopAllActions();
  // A short flight of fixed length, whatever the distance. equipmentCallForHammer fixes the piece
  // on the anvil before the lock is let go.
  icon->runAction(VxSequence::actions(
      VxJumpTo::actionWithDuration(0.1f, anvil, height, 1),
      VxCallFuncN::actionWithTarget(this, VX_SEL(HammerPanel::equipmentCallForHammer)),
      VxCallFunc::actionWithTarget(this, VX_SEL(HammerPanel::setIsActionStop))));
}

void HammerPanel::setIsActionStop() { isMove_ = false; }

// Works the picture's box out from position, anchor and scale. A picture of 200 by 100 centred on
// 234, 448 spans 134 to 334 across and 398 to 498 up. Without the picture no drop counts as a hit.
bool HammerPanel::checkCollide(CGPoint point) const {
  const VxNode* anvil = getChildByTag(kAnvilTag);
  if (!anvil) return false;
  const CGSize size = anvil->contentSize();
  const CGPoint at = anvil->position(), anchor = anvil->anchorPoint();
  const float w = size.width * anvil->scaleX(), h = size.height * anvil->scaleY();
  return hammerRectHolds(CGRect{{at.x - anchor.x * w, at.y - anchor.y * h}, {w, h}}, point);
}

void HammerPanel::equipmentForShowDefault(VxNode* node) {
  auto* icon = dynamic_cast<EquipmentIcon*>(node);
  if (!icon) return;
  showQualityWithTag(icon->tag() + kIconToQuality, icon->position(), icon->quality(), true);
}

// Besides ending flyHome this is called directly from vxTouchEnded for icons that are not flying,
// so it must be harmless on one already in its slot. It leaves the quality frame alone.
void HammerPanel::equipmentForDefault(VxNode* node) {
  auto* icon = dynamic_cast<EquipmentIcon*>(node);
  if (!icon) return;
  icon->setPosition(icon->target());
  icon->setIsMoving(false);
  icon->setIsSelect(false);
  icon->showLevelSetting(true);
}

// The piece becomes the selected one only here, after landing, so strengthen cannot send one that
// is still on its way.
void HammerPanel::equipmentCallForHammer(VxNode* node) {
  auto* icon = dynamic_cast<EquipmentIcon*>(node);
  if (!icon) return;
  icon->setPosition(anvilPoint());
  icon->setIsMoving(false);
  icon->setIsSelect(true);
  icon->showLevelSetting(true);
  showConsumables(icon);
}

std::int32_t HammerPanel::getItemCountWithIid(std::int32_t iid) {
  // The same item can lie in several stacks: 40 and 25 give 65. The sum runs in 64 bits and is
  // clamped, so a very large total does not wrap round to a negative count.
  std::int64_t total = 0;
  for (const Value& stack : GameConfigure::shared().getPlayerItemList()) {
    if (hammerInt(stack, "iid") == iid) total += hammerInt(stack, "count");
  }
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

std::string HammerPanel::materialMarkup(const Value& itemRow, std::int32_t count) {
  // The name is escaped because "#", "|" and "*" steer the markup; the bar after the colour ends
  // the coloured run, so the count is not part of it.
  const std::string name = gameui::markupEscape(platform::stringValue(platform::get(itemRow, "name")));
  // The line stands on the anvil's dark wood: the quality colour lifted.
  return name + colorHexString(packItemColor(onDarkBoard(itemQualityColor(hammerInt(itemRow, "quality"))))) + "|" +
         fmt::format(" x{}", count);
}

// Writes the level line and then one row per attribute as "now -> next". Each run is a text
// followed by its colour and size; "|" separates runs within a row and "*" closes it. A negative
// level is treated as 0.
std::string HammerPanel::levelPanelMarkup(std::int32_t eid, std::int32_t level) {
  Ref<GameDB> db = hammerDB();
  const std::int32_t shown = std::max(level, 0);
  const std::int32_t part = db ? hammerInt(db->getEquipmentInfo(eid), "part") : 0;
  const Value now = db ? db->getEquipmentLevelInfo(part, shown) : Value();
  // The next level is worked out in 64 bits, so the largest 32-bit level does not overflow.
  const Value next = db ? db->getEquipmentLevelInfo(part, static_cast<std::int64_t>(shown) + 1) : Value();
  std::string markup = gameui::localizedText("hammer_level");
  markup += fmt::format(" {} #00ff00#16#0|", shown);
  markup += "->#ffffff#16#0|";
  // At the highest level there is no next row and the same number stands on both sides: 5 -> 5
  // rather than 5 -> 6.
  markup += fmt::format(" {} #00ff00#16#0*", next.is_object() ? shown + 1 : shown);
  for (const char* key : kHammerPropertyKeys) {
    // The localized entry holds two parts split by a bar, the table column and the label to show.
    // An entry without both is skipped.
    const std::vector<std::string> parts = platform::split(gameui::localizedText(key), "|");
    if (parts.size() < 2) continue;
    // At level 0 the current row is not read for values, so a gain appears as starting from 0.
    const std::optional<std::string> nowValue = shown > 0 ? hammerShownValue(now, parts[0]) : std::nullopt;
    const std::optional<std::string> nextValue = hammerShownValue(next, parts[0]);
    // An attribute that neither level has gets no row, which keeps the panel as short as the piece
    // allows.
    if (!nowValue && !nextValue) continue;
    markup += "\u3000\u3000" + gameui::markupEscape(parts[1]) + ":#ffffff#16#0|";
    if (nowValue && nextValue) {
      markup += " " + *nowValue + " #00ff00#16#0|->#ffffff#16#0| " + *nextValue + " #00ff00#16#0*";
    } else if (nowValue) {
      markup += " " + *nowValue + " #00ff00#16#0*";
    } else {
      // Only the next level has a value: with 12 the row reads 0 -> 12.
      markup += " 0 #00ff00#16#0|->#ffffff#16#0| " + *nextValue + " #00ff00#16#0*";
    }
  }
  return markup;
}

Ref<VxNode> HammerPanel::getSpriteWithEquipID(std::int32_t eid, std::int32_t level) {
  const bool pad = gameui::onPad();
  std::string markup = levelPanelMarkup(eid, level);
  if (!pad) {
    // The phone draws the panel's texts one size larger.
    std::string::size_type at = 0;
    // Old and new marks are both four characters long, so the step of four lands just behind the
    // replaced one.
    while ((at = markup.find("#16#", at)) != std::string::npos) {
      markup.replace(at, 4, "#18#");
      at += 4;
    }
  }
  Ref<gameui::StringSprite> text =
      gameui::StringSprite::create(markup, std::string(kHammerFont), std::string("#FFFFFF"),
                                   pad ? CGSize{234, 0} : CGSize{236, 0}, pad ? 16 : 18, pad ? 17 : 20, true);
  Ref<VxSprite> holder = VxSprite::node();
  // Without its text the panel is an empty node, so the caller still has something to place.
  if (!text || !holder) return holder;
  const CGSize textSize = text->contentSize();
  // The margin is shared by both sides: on the pad a text 234 wide gets a frame of 250, 8 points
  // on each side.
  const int margin = pad ? 16 : 8, cap = pad ? 8 : 4;
  Ref<VxSprite> frame =
      StretchingImg::stretchingImg(kLevelPanelFrame, static_cast<int>(textSize.width) + margin,
                                   static_cast<int>(textSize.height) + margin, cap, cap);
  const CGSize size = frame ? frame->contentSize()
                            : CGSize{textSize.width + static_cast<float>(margin),
                                     textSize.height + static_cast<float>(margin)};
  // The holder takes the frame's size because it is measured from outside: showConsumables hangs
  // it by its upper edge and keepClearOfLevelPanel tests its box.
  holder->setContentSize(size);
  if (frame) {
    frame->setPosition(CGPoint{std::floor(size.width / 2), std::floor(size.height / 2)});
    holder->addChild(frame, -1);
  }
  text->setPosition(CGPoint{size.width / 2, size.height / 2});
  holder->addChild(text, 1);
  return holder;
}

// Shows what the next level of the piece on the anvil costs and brings. It clears first, so
// showClickBackCall can call it again after a level is gained without doubling the nodes. Missing
// data ends it early and leaves what has been placed so far.
void HammerPanel::showConsumables(EquipmentIcon* icon) {
  clearInfo();
  if (!icon) return;
  Ref<GameDB> db = hammerDB();
  if (!db) return;
  // The cost stands in the row of the level to be reached: a piece at level 3 reads row 4. At the
  // highest level there is no row and nothing is shown.
  const Value strength = db->getEquipmentsStrengInfo(static_cast<std::int64_t>(icon->level()) + 1);
  if (!strength.is_object()) return;
  const std::int32_t useId = hammerInt(strength, "useId");
  const std::int32_t count = hammerInt(strength, "count");
  const std::int32_t owned = getItemCountWithIid(useId);
  const bool pad = gameui::onPad();
  const CGSize shadow = pad ? CGSize{2, 2} : CGSize{1, 1};

  const Value equip = db->getEquipmentInfo(icon->eid());
  if (equip.is_object()) {
    const _vxColor3B color = onAnvilWood(itemQualityColor(icon->quality()));
    Ref<VxLabelFX> name = VxLabelFX::labelWithString(
        platform::stringValue(platform::get(equip, "name")), kHammerFont, 22, shadow, 0.2f,
        _vxColor4B{0, 0, 0, static_cast<GLubyte>(pad ? 128 : 255)}, _vxColor4B{color.r, color.g, color.b, 255});
    if (name) {
      name->setAnchorPoint(CGPoint{0.5f, 0});
      name->setPosition(pad ? CGPoint{345, 355} : CGPoint{230, 201.5f});
      addChild(name, 3, kNameTag);
    }
  }

  const Value item = db->getItemInfo(useId);
  if (!item.is_object()) return;

  // The panel hangs from its upper edge and grows downward with the number of attributes. It is
  // added before the material icon because keepClearOfLevelPanel finds it by tag.
  if (Ref<VxNode> panel = getSpriteWithEquipID(icon->eid(), icon->level())) {
    panel->setAnchorPoint(CGPoint{0.5f, 1});
    panel->setPosition(pad ? CGPoint{345, 255} : CGPoint{230, 147.5f});
    addChild(panel, 9, kLevelPanelTag);
  }

  Ref<VxLabelFX> need = VxLabelFX::labelWithString(gameui::localizedText("hammer_need_material"), kHammerFont,
                                                   18, shadow, 0.2f, _vxColor4B{0, 0, 0, 128},
                                                   _vxColor4B{255, 255, 255, 255});
  if (need) {
    need->setAnchorPoint(CGPoint{0.5f, 0});
    need->setPosition(pad ? CGPoint{245, 107} : CGPoint{170, 52});
    addChild(need, 3, kNeedLabelTag);
  }

  Ref<gameui::StringSprite> line =
      gameui::StringSprite::create(materialMarkup(item, count), std::string(kHammerFont), std::string("#FFFFFF"),
                                   CGSize{150, 0}, pad ? 16 : 18, pad ? 18 : 20, true);
  if (line) {
    line->setAnchorPoint(CGPoint{0.5f, 0});
    line->setPosition(pad ? CGPoint{345, 107} : CGPoint{240, 50});
    addChild(line, 3, kMaterialLineTag);
  }

  Ref<VxNode> materialIcon;
  if (useId >= 1) materialIcon = gameui::ItemIconViewerContent::create(useId);
  // An empty sprite takes the icon's place when there is no usable item id or no picture, so the
  // owned count still has a parent.
  if (!materialIcon) materialIcon = VxSprite::node();
  if (!materialIcon) return;
  materialIcon->setPosition(pad ? CGPoint{345, 160} : CGPoint{230, 94});
  addChild(materialIcon, 3, kMaterialIconTag);
  Ref<VxLabelFX> ownedLabel = VxLabelFX::labelWithString(
      std::to_string(owned), kHammerFont, pad ? 16 : 18, shadow, 0.2f, _vxColor4B{0, 0, 0, 128},
      _vxColor4B{255, 255, 0, 255});
  if (ownedLabel) {
    const CGSize size = materialIcon->contentSize();
    ownedLabel->setAnchorPoint(CGPoint{0.5f, 0.5f});
    // The count sits on the icon's upper right corner, in the icon's own unscaled points. On a
    // phone it is lowered by half its height, so that it does not rise above the icon.
    ownedLabel->setPosition(pad ? CGPoint{size.width, size.height}
                                : CGPoint{size.width, size.height - ownedLabel->contentSize().height / 2});
    materialIcon->addChild(ownedLabel, 3, kOwnedCountTag);
  }
  const float iconScale = pad ? 1.0f : 1.3f;
  // This has to know the final scale as an argument, since the icon starts at 0 and grows only
  // through the action below. The place is settled before the growth begins.
  keepClearOfLevelPanel(*materialIcon, iconScale);
  materialIcon->setScale(0);
  materialIcon->runAction(
      VxEaseElasticInOut::actionWithAction(VxScaleTo::actionWithDuration(0.2f, iconScale), 0.3f));
}

void HammerPanel::keepClearOfLevelPanel(VxNode& icon, float scale) {
  VxNode* levels = getChildByTag(kLevelPanelTag);
  if (!levels) return;
  // The icon's box at its full size, its owned count (centred on its upper
  // right corner) included.
  const CGSize size = icon.contentSize();
  const CGPoint at = icon.position();
  // The position is taken as the icon's centre. An icon 60 wide at 345 with scale 1 spans 315 to
  // 375.
  float left = at.x - size.width * scale / 2, right = at.x + size.width * scale / 2;
  float bottom = at.y - size.height * scale / 2, top = at.y + size.height * scale / 2;
  if (VxNode* owned = icon.getChildByTag(kOwnedCountTag)) {
    const CGSize label = owned->contentSize();
    // The count's position is in the icon's points, so it is scaled and measured from the lower
    // left corner. A count 20 wide at 60 moves the right edge from 375 to 385.
    right = std::max(right, left + (owned->position().x + label.width / 2) * scale);
    top = std::max(top, bottom + (owned->position().y + label.height / 2) * scale);
  }
  const CGRect panel = levels->boundingBox();
  // Strict comparisons: a panel that only touches the icon's edge does not move it.
  const bool overlaps = left < panel.origin.x + panel.size.width && panel.origin.x < right &&
                        bottom < panel.origin.y + panel.size.height && panel.origin.y < top;
  if (!overlaps) return;
  // A taller panel reaches down over the icon: the icon moves across to stand
  // just right of it, at its own height.
  constexpr float kGap = 4;
  // The shift is measured from the icon's left edge, not its centre. With left at 315 and the
  // panel ending at 470, x goes from 345 to 345 + 470 + 4 - 315 = 504, and the left edge stands at
  // 474.
  icon.setPosition(CGPoint{at.x + panel.origin.x + panel.size.width + kGap - left, at.y});
}

void HammerPanel::showHint(const std::string& key) {
  const bool pad = gameui::onPad();
  Ref<VxLabelTTF> hint = VxLabelTTF::labelWithString(gameui::localizedText(key), kHammerFont, pad ? 20 : 11);
  if (!hint) return;
  const CGPoint at{pad ? 345.0f : 230.0f, contentSize().height / 2 + (pad ? 100.0f : 60.0f)};
  gameui::ClickAnimation::showSpriteInLayer(this, kHintZ, nullptr, at, at, Ref<VxSprite>(hint), false);
}

// Sends the piece on the anvil to be raised one level, or says why it cannot be. With nothing on
// the anvil the tap does nothing.
void HammerPanel::strengthen(platform::Object* /*sender*/) {
  if (isSende_ || isMove_ || isDisplayEffect_) return;
  Ref<GameDB> db = hammerDB();
  for (EquipmentIcon* icon : icons()) {
    if (!icon->isSelect() || icon->isMoving()) continue;
    const Value strength =
        db ? db->getEquipmentsStrengInfo(static_cast<std::int64_t>(icon->level()) + 1) : Value();
    // A missing database and a missing row for the next level both end in the same hint.
    if (!strength.is_object()) {
      showHint("hammer_no_upgrade");
    } else if (getItemCountWithIid(hammerInt(strength, "useId")) < hammerInt(strength, "count")) {
      showHint("hammer_no_material");
    } else {
      // Hidden until the reply; didStrengthen shows it again on success and on failure alike.
      if (strengthenItem_) strengthenItem_->setVisible(false);
      // The field is called eid but carries ueid, the id of the owned piece, not that of its kind.
      GameConnection::request("eqStr", fmt::format("eid::{}", icon->ueid()), this,
                              VX_SEL(HammerPanel::didStrengthen));
      isSende_ = true;
      // One piece lies on the anvil; one request at a time.
      return;
    }
  }
}

// On success the window passes from the request straight into the forging effect: isSende_ stays
// set and showClickBackCall clears both locks at its end. On failure no effect follows, so the
// lock is let go here.
void HammerPanel::didStrengthen(const Value& reply, const Value& /*arg*/) {
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    const Value& data = platform::get(reply, "d");
    // The record is updated before the effect ends, so that the owned count showConsumables reads
    // afterwards is the new one.
    if (!data.is_null()) GameConfigure::shared().updatePackage(data);
    isDisplayEffect_ = true;
    Ref<gameui::ClickAnimation> forging = gameui::ClickAnimation::showInLayer(
        this, kForgingZ, kForgingTag, VxCallFunc::actionWithTarget(this, VX_SEL(HammerPanel::showClickBackCall)),
        anvilPoint(), kForgingFolder, false);
    Intro::share()->removeCurrenTipsAndNextStep(kStrengthenStep);
    if (strengthenItem_) strengthenItem_->setVisible(true);
    // Frames that cannot be loaded would never call back: the forging ends
    // at once instead of leaving the window locked.
    if (!forging) showClickBackCall();
    return;
  }
  gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
  isSende_ = false;
  if (strengthenItem_) strengthenItem_->setVisible(true);
}

// Runs when the forging frames end, or at once when there are none.
void HammerPanel::showClickBackCall() {
  if (EquipmentIcon* icon = selectedIcon()) {
    // The shown level is counted up here rather than read back from the record. A piece going from
    // 3 to 4 then shows the cost found in row 5.
    icon->setLevel(icon->level() + 1);
    icon->updateLevel(icon->level());
    showConsumables(icon);
  }
  const bool pad = gameui::onPad();
  const CGPoint at{pad ? 345.0f : 230.0f, contentSize().height / 2 + (pad ? 100.0f : 50.0f)};
  gameui::ClickAnimation::showInLayer(this, kSuccessZ, kSuccessTag, nullptr, at, kSuccessFolder, false);
  gameui::ClickAnimation::showSpriteInLayer(this, kSuccessZ, nullptr, at, at, std::string(kSuccessImage), false);
  // Only now can a piece be dragged or a new request sent, after the icon's level and cost have
  // been brought up to date.
  isDisplayEffect_ = false;
  isSende_ = false;
}

// The tutorial step counts as done by the tap itself, even if the player already stands in the
// mine.
void HammerPanel::receiveOrg(platform::Object* /*sender*/) {
  Intro::share()->removeCurrenTipsAndNextStep(kGetOreStep);
  const MapManager* map = MapManager::existing();
  // Without a map the player is not in the mine and goes on to the hook below.
  if (map && map->mapType() == kMiningMapType) {
    gameui::ShowItem::showItemAct(gameui::localizedText("hammer_in_hammer"));
    return;
  }
  // The way into the mine is a hook set from outside; while it is unset the button does nothing
  // more.
  if (const auto& enter = gameitems::itemsHooks().enterMining) enter();
}
