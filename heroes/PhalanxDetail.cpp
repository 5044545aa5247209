/*
 * Shows one formation as a board of cells and lets the player drag heroes between cells, in from
 * the member list or off the board. updateDetailByPhalanxLevel lays out cells and figures for a
 * level row; a drag then runs from vxTouchBegan or setSelectRoleWithRoleId through moveDraggedTo
 * to vxTouchEnded. A drop moves no standing figure itself: it sends the changed record as
 * "posSet", and didUpdate stores it and redraws the changed slots once the reply reports success.
 * Slots are the formation's own numbers; adding adjustPos_ gives the display index that picks a
 * point on the board.
 */
#include "heroes/PhalanxDetail.h"

#include <algorithm>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/core/VxTouchDispatcher.h"
#include "net/GameConnection.h"
#include "ui/RoleViewerContent.h"
#include "ui/ShowItem.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/AnimationViewer.h"
#include "world/Intro.h"

namespace {

using platform::Value;

// Entry i belongs to display index i + 1. With adjustPos_ at 1, slot 4 has display index 5 and
// stands at (153, 181) on the pad and (76, 90) on the phone.
constexpr std::array<CGPoint, phalanx::kSlotCount> kPhalanxPadPoints{{
    {0, 0}, {77, 226}, {0, 0}, {77, 136}, {153, 181}, {230, 227}, {153, 91}, {230, 136},
    {306, 181}, {230, 47}, {306, 91}, {383, 136}, {0, 0}, {383, 47}, {0, 0}}};
constexpr std::array<CGPoint, phalanx::kSlotCount> kPhalanxPhonePoints{{
    {0, 0}, {38, 113}, {0, 0}, {38, 68}, {76, 90}, {115, 113}, {76, 45}, {115, 68},
    {153, 90}, {115, 23}, {153, 45}, {191, 68}, {0, 0}, {191, 23}, {0, 0}}};

constexpr _vxColor3B kPhalanxTextColour{47, 16, 6};
// Dark, as the title: the hint lies on the light board and the grey under it.
constexpr _vxColor3B kPhalanxInfoColour{74, 51, 21};

bool phalanxDisplayIndexShown(int displayIndex) {
  return displayIndex >= 1 && displayIndex <= phalanx::kSlotCount;
}

std::string phalanxJoinedIndexes(const std::vector<int>& slots) {
  std::string text;
  for (int slot : slots) {
    if (!text.empty()) text += '|';
    text += std::to_string(slot);
  }
  return text;
}

Value phalanxOwnedRecord(std::int32_t formationId) {
  return GameConfigure::shared().getPlayerPhalanxByPhalanxId(formationId);
}

}  // namespace

// A reply that arrived after destruction would call didUpdate on a dead object, so the request is
// released here as well as in onExit.
PhalanxDetail::~PhalanxDetail() { GameConnection::freeRequest(this); }

// Makes a hidden, already playing highlight. There is one for the eye and one for the other cells;
// enterPhalanxIndex moves the right one onto the hovered cell and shows it in place of the icon.
Ref<AnimationViewer> PhalanxDetail::makeHighlight(const char* frames) {
  Ref<AnimationViewer> viewer = AnimationViewer::node();
  if (!viewer) return nullptr;
  const gameui::AnimationPlayer::Frames loaded = gameui::AnimationPlayer::loadFileByFileFullPath(frames, "%d.png");
  if (!loaded.empty()) {
    viewer->setAnchorPoint(CGPoint{0.5f, 0.43f});
    viewer->playAnimation(loaded, 0.2f);
  }
  viewer->setVisible(false);
  addChild(viewer);
  return viewer;
}

bool PhalanxDetail::init() {
  const bool pad = gameui::onPad();
  // The layer itself is fully transparent, but its size matters: inGrid takes it as the area in
  // which touches are claimed and outside which a hero is dropped off the board.
  if (!VxLayerColor::initWithColor(_vxColor4B{0, 0, 0, 0}, pad ? 466 : 233, pad ? 403 : 201)) return false;
  movePhalanxId_ = -1;
  if (Ref<VxSprite> background = VxSprite::spriteWithFile(kBackgroundImage)) {
    background->setAnchorPoint(CGPoint{0, 0});
    addChild(background);
  }
  posArray_ = pad ? kPhalanxPadPoints : kPhalanxPhonePoints;
  for (int index = 0; index < phalanx::kIconCount; ++index) {
    // The icon at index 0 is the one made as the eye; the icons stay hidden until
    // setPhalanxIconPos places them.
    Ref<PhalanxIcon> icon = PhalanxIcon::iconWithEye(index == 0);
    if (!icon) continue;
    icon->setVisible(false);
    addChild(icon);
    icons_.push_back(icon);
  }
  normalPhalanxIcon_ = makeHighlight(kNormalFrames);
  eyePhalanxIcon_ = makeHighlight(kEyeFrames);
  title_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", 24);
  if (title_) {
    title_->setAnchorPoint(CGPoint{0, 1});
    title_->setColor(kPhalanxTextColour);
    title_->setPosition(pad ? CGPoint{13, 386} : CGPoint{6, 193});
    if (!pad) title_->setScale(0.5f);
    addChild(title_);
  }
  effect_ = VxLabelTTF::labelWithString("", "Helvetica-Bold", 14, pad ? CGSize{600, 300} : CGSize{300, 150}, 0);
  if (effect_) {
    effect_->setAnchorPoint(CGPoint{0, 1});
    effect_->setColor(kPhalanxTextColour);
    effect_->setPosition(pad ? CGPoint{13, 350} : CGPoint{6, 175});
    if (!pad) effect_->setScale(0.5f);
    addChild(effect_);
  }
  tips_ = PhalanxAttributeTips::node();
  if (tips_) {
    if (!pad) tips_->setScale(1.3f);
    addChild(tips_, kTipsZ);
  }
  // No formation has been drawn yet, so the first updateDetailByPhalanxLevel finds a different id
  // and builds the figures.
  currentphalanxId_ = -1;
  return true;
}

void PhalanxDetail::onEnter() {
  VxLayerColor::onEnter();
  if (VxTouchDispatcher* touches = gameui::touchDispatcher())
    touches->addTargetedDelegate(this, kTouchPriority, true);
  // The test of info_ keeps a second entry from adding the label again.
  if (!gameui::onPad() && !info_) {
    // One line across the board: a phone's 9-point letters would break it
    // onto the frame under the board. It starts clear of the board's rim
    // (2.5 points), where the title starts, and stands high enough for its
    // raised letters to end above it.
    info_ = VxLabelTTF::labelWithString(gameui::localizedText("phalanx_info_left"), "Helvetica-Bold", 14,
                                        CGSize{600, 50}, 0);
    if (info_) {
      info_->setAnchorPoint(CGPoint{0, 1});
      info_->setPosition(CGPoint{6, 14});
      info_->setScale(0.5f);
      info_->setColor(kPhalanxInfoColour);
      addChild(info_);
    }
  }
}

void PhalanxDetail::onExit() {
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) touches->removeDelegate(this);
  // A "posSet" still on its way goes to the link's applier of replies
  // without a receiver.
  GameConnection::freeRequest(this);
  // didUpdate will not come for a released request, so the flag has to be cleared here or the
  // board would refuse changes after the next entry.
  setPending_ = false;
  removeDragged();
  selectedRoleId_ = 0;
  movePhalanxId_ = -1;
  VxLayerColor::onExit();
}

// The first entry with this role id decides: status 1 counts as in, and another status or a role
// missing from the list as not in. Figures are drawn and picked up only for roles that are in.
bool PhalanxDetail::isRoleIn(std::int32_t roleId) {
  for (const Value& role : GameConfigure::shared().getPlayerRoleList()) {
    if (platform::intValue(platform::get(role, "rid")) == roleId)
      return platform::intValue(platform::get(role, "status")) == 1;
  }
  return false;
}

// Returns the record with roleId put in the slot, where 0 empties it; anything but an object
// starts as an empty record. It sends nothing, so the result still has to go through
// updatePlayerPhalanx. Passing the tutorial's role also ends the tutorial's slot step and points
// it at the close button.
Value PhalanxDetail::setIndexWithPlayerPhalanx(const Value& record, int slot, std::int32_t roleId) {
  if (roleId == phalanx::kIntroRoleId) {
    // Ending a step takes the tutorial's layer away: the next step asks for
    // it again.
    if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(phalanx::kIntroSlotStep);
    if (VxNode* close = phalanx::introClose()) {
      if (Intro* intro = Intro::share()) intro->runIntroTager(close, phalanx::kIntroCloseStep);
    }
  }
  Value changed = record.is_object() ? record : Value(platform::Dict());
  changed.as_object()[phalanx::slotKey(slot)] = roleId;
  return changed;
}

void PhalanxDetail::removeFigureOfSlot(int slot, CGPoint at) {
  for (auto it = roleArray_.begin(); it != roleArray_.end();) {
    const CGPoint p = (*it)->position();
    // The position test also takes a figure that stands on the cell under another slot's tag.
    // Exact comparison works because figures are placed at points copied from posArray_.
    if ((*it)->tag() == slot + kFigureTagBase || (p.x == at.x && p.y == at.y)) {
      (*it)->removeFromParentAndCleanup(true);
      it = roleArray_.erase(it);
    } else {
      ++it;
    }
  }
}

// Clears the slot first and then adds a figure only if a role is set, its cell is on the board and
// the role is in, so calling it for an emptied slot just removes the old figure.
void PhalanxDetail::updateRoleInSlot(const Value& record, int slot) {
  if (!record.is_object() || slot < 1 || slot > phalanx::kSlotCount) return;
  const int displayIndex = slot + adjustPos_;
  // A slot shifted off the board gets a point far outside it, which matches no figure's position,
  // so only the tag can select one for removal.
  const CGPoint at = phalanxDisplayIndexShown(displayIndex) ? posArray_[displayIndex - 1] : CGPoint{-1e6f, -1e6f};
  removeFigureOfSlot(slot, at);
  const std::int32_t roleId = phalanx::roleInSlot(record, slot);
  if (roleId == 0 || !phalanxDisplayIndexShown(displayIndex) || !isRoleIn(roleId)) return;
  Ref<VxNode> figure = getSelectedRoleWithRoleId(roleId);
  if (!figure) return;
  figure->setPosition(at);
  // The slot is also the z order, so figures of higher slots are drawn over those of lower ones;
  // the tag lets removeFigureOfSlot find the figure again.
  addChild(figure, slot, slot + kFigureTagBase);
  roleArray_.push_back(figure);
}

void PhalanxDetail::updateRoleByPhalanxIndex(int slot) { updateRoleInSlot(phalanxOwnedRecord(phalanxId_), slot); }

// Redraws all figures from the owned record. For a formation without a record the board ends up
// with none.
void PhalanxDetail::updateRolesByPhalanxId(std::int32_t formationId) {
  for (const Ref<VxNode>& figure : roleArray_) figure->removeFromParentAndCleanup(true);
  roleArray_.clear();
  const Value record = phalanxOwnedRecord(formationId);
  for (int slot = 1; slot <= phalanx::kSlotCount; ++slot) {
    if (phalanx::roleInSlot(record, slot) != 0) updateRoleInSlot(record, slot);
  }
}

std::int32_t PhalanxDetail::getRoleIdByPhalanxId(std::int32_t formationId, int slot) {
  return phalanx::roleInSlot(phalanxOwnedRecord(formationId), slot);
}

int PhalanxDetail::getIndexByPhalanxId(std::int32_t formationId, std::int32_t roleId) {
  return phalanx::slotOfRole(phalanxOwnedRecord(formationId), roleId);
}

void PhalanxDetail::setPhalanxIconPos(int iconIndex, int displayIndex, const std::string& bonusText) {
  if (iconIndex < 0 || iconIndex >= static_cast<int>(icons_.size()) || !phalanxDisplayIndexShown(displayIndex))
    return;
  PhalanxIcon* icon = icons_[static_cast<std::size_t>(iconIndex)].get();
  icon->setPosition(posArray_[static_cast<std::size_t>(displayIndex - 1)]);
  // The tag holds the slot rather than the display index, so hit tests and drops can use it
  // directly as the key into the record. 0 marks an icon that is not placed.
  icon->setTag(displayIndex - adjustPos_);
  icon->setInfo(bonusText);
  icon->setVisible(true);
  if (displayIndex == phalanx::kIntroSlotDisplayIndex) phalanx::setIntroSlot(icon);
}

void PhalanxDetail::enterPhalanxIndex(int slot) {
  for (const Ref<PhalanxIcon>& icon : icons_) {
    if (icon->tag() != slot || slot <= 0) continue;
    icon->setVisible(false);
    AnimationViewer* light = icon->isEye() ? eyePhalanxIcon_.get() : normalPhalanxIcon_.get();
    const int displayIndex = adjustPos_ + slot;
    if (light && phalanxDisplayIndexShown(displayIndex)) {
      light->setPosition(posArray_[static_cast<std::size_t>(displayIndex - 1)]);
      light->setVisible(true);
    }
    return;
  }
}

// Undoes enterPhalanxIndex. It finds the icon by its tag, so it needs the slot that was entered,
// while the icons still carry the same tags.
void PhalanxDetail::leavePhalanxIndex(int slot) {
  for (const Ref<PhalanxIcon>& icon : icons_) {
    if (icon->tag() != slot || slot <= 0) continue;
    icon->setVisible(true);
    AnimationViewer* light = icon->isEye() ? eyePhalanxIcon_.get() : normalPhalanxIcon_.get();
    if (light) light->setVisible(false);
    return;
  }
}

// Redraws the board for a level row: texts, eye and shift first, then figures, cells and the
// tutorial's target. Icons are laid out on each call, but figures are rebuilt only when the
// formation or the shift changes, so a new level with the same shift keeps them.
void PhalanxDetail::updateDetailByPhalanxLevel(const Value& levelRow, std::int32_t level) {
  std::int32_t formationId = platform::intValue(platform::get(levelRow, "pid"));
  if (formationId <= 0) formationId = phalanxId_;
  const Value formation = GameDB::shared()->getPositionInfo(formationId);
  if (title_) {
    title_->setString(gameui::localizedFormat(
        "phalanx_level", {platform::stringValue(platform::get(formation, "name")), static_cast<long long>(level)}));
  }
  if (effect_) {
    std::string effect = platform::stringValue(platform::get(formation, "info"));
    std::replace(effect.begin(), effect.end(), '|', '\n');
    effect_->setString(effect);
  }
  const int eye = platform::intValue(platform::get(formation, "eye"));
  // An eye outside 1 to kSlotCount becomes 0, meaning no eye; the main role is then not placed
  // automatically below.
  eyeSlot_ = eye >= 1 && eye <= phalanx::kSlotCount ? eye : 0;
  const int shift = phalanx::displayShift(levelRow);
  const bool shiftChanged = shift != adjustPos_;
  // The shift must be stored before the figures are rebuilt, because updateRoleInSlot reads it to
  // find their points.
  adjustPos_ = shift;
  if (currentphalanxId_ != phalanxId_ || shiftChanged) {
    updateRolesByPhalanxId(formationId);
    currentphalanxId_ = phalanxId_;
  }

  // Icons the row leaves unplaced are hidden and hold no slot.
  for (const Ref<PhalanxIcon>& icon : icons_) {
    icon->setVisible(false);
    icon->setTag(0);
    icon->setInfo({});
  }
  if (normalPhalanxIcon_) normalPhalanxIcon_->setVisible(false);
  if (eyePhalanxIcon_) eyePhalanxIcon_->setVisible(false);
  // The tutorial drops its hero on the cell at its display index; a
  // formation without a cell there offers its first cell that is not the
  // eye (the main role stands in the eye).
  phalanx::setIntroSlot(nullptr);
  // setPhalanxIconPos registers the tutorial's cell while placing icons, so the loop has to run
  // between the reset above and the fallback below.
  const std::vector<phalanx::SlotPlace> places = phalanx::placeSlots(levelRow, eyeSlot_);
  for (const phalanx::SlotPlace& place : places)
    setPhalanxIconPos(place.icon, place.displayIndex, phalanx::slotText(levelRow, place.slot));
  if (!phalanx::introSlot()) {
    const auto open = std::find_if(places.begin(), places.end(), [this](const phalanx::SlotPlace& place) {
      return place.slot != eyeSlot_ && phalanxDisplayIndexShown(place.displayIndex) && place.icon >= 0 &&
             place.icon < static_cast<int>(icons_.size());
    });
    if (open != places.end()) phalanx::setIntroSlot(icons_[static_cast<std::size_t>(open->icon)].get());
  }

  // The main role stands in every formation the player owns.
  const Value record = phalanxOwnedRecord(formationId);
  const std::int32_t mainRoleId = GameConfigure::shared().getPlayerRole();
  // If the main role is in no slot, it is put in the eye and sent like a drop, replacing whoever
  // the record had there. The pending test keeps a redraw before the reply from sending it again.
  if (record.is_object() && eyeSlot_ != 0 && mainRoleId != 0 && !setPending_ &&
      phalanx::slotOfRole(record, mainRoleId) == 0) {
    updatePlayerPhalanx(setIndexWithPlayerPhalanx(record, eyeSlot_, mainRoleId), std::to_string(eyeSlot_));
  }
}

void PhalanxDetail::showAttribute(const std::string& bonusText, bool isEye, CGPoint at) {
  if (tips_) tips_->setLayerWithAttribute(bonusText, isEye, at);
}

void PhalanxDetail::hiddenAttribute() {
  if (tips_ && tips_->visible()) tips_->setVisible(false);
}

Ref<VxNode> PhalanxDetail::getSelectedRoleWithRoleId(std::int32_t roleId) {
  Ref<gameui::RoleViewerContent> figure = gameui::RoleViewerContent::node();
  if (!figure) return nullptr;
  figure->setDir(2);
  figure->loadTargetRole(roleId);
  return figure;
}

// Starts a drag with a fresh figure under kDraggedTag, replacing one left over, so at most one is
// found by that tag. The figure standing in the slot is left alone, which is why an abandoned drag
// needs nothing restored.
void PhalanxDetail::initSelectedRoleWithRoleId(std::int32_t roleId, CGPoint at) {
  selectedRoleId_ = roleId;
  removeDragged();
  Ref<VxNode> figure = getSelectedRoleWithRoleId(roleId);
  if (!figure) return;
  figure->setPosition(at);
  addChild(figure, kDraggedZ, kDraggedTag);
}

// Starts a drag from the member list, following the tutorial on to its slot step when the
// tutorial's role is taken. fromMember_ tells the drop that leaving the hero off the cells must
// not empty a slot.
void PhalanxDetail::setSelectRoleWithRoleId(std::int32_t roleId, VxTouch* touch) {
  if (roleId == phalanx::kIntroRoleId) {
    if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(phalanx::kIntroMemberStep);
    if (VxNode* slot = phalanx::introSlot()) {
      if (Intro* intro = Intro::share()) intro->runIntroTager(slot, phalanx::kIntroSlotStep);
    }
  }
  if (!touch) return;
  initSelectedRoleWithRoleId(roleId, convertTouchToNodeSpace(touch));
  fromMember_ = true;
}

bool PhalanxDetail::inGrid(CGPoint p) const {
  const CGSize size = contentSize();
  return p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height;
}

// Finds the placed icon whose touch box holds the point. Visibility is not tested, because the
// hovered icon is hidden behind its highlight and must still be found on the next move.
PhalanxIcon* PhalanxDetail::iconAt(CGPoint p) const {
  const bool pad = gameui::onPad();
  const CGRect own = pad ? CGRect{{-45, -24}, {90, 120}} : CGRect{{-22, -12}, {45, 60}};
  PhalanxIcon* best = nullptr;
  for (const Ref<PhalanxIcon>& icon : icons_) {
    if (icon->tag() <= 0) continue;  // not placed by the shown row
    const CGPoint at = icon->position();
    const float x0 = at.x + own.origin.x, y0 = at.y + own.origin.y;
    if (p.x < x0 || p.y < y0 || p.x > x0 + own.size.width || p.y > y0 + own.size.height) continue;
    // Boxes of neighbouring cells overlap, and the lower cell wins. On the pad, (77, 210) lies in
    // the boxes of the cells at (77, 136) and (77, 226), and the first is taken.
    if (!best || at.y < best->position().y) best = icon.get();
  }
  return best;
}

bool PhalanxDetail::vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) {
  if (phalanx::touchLock() || !touch) return false;
  const CGPoint at = convertTouchToNodeSpace(touch);
  // A touch the grid does not claim leaves no figure and no tip behind.
  if (!inGrid(at)) return false;
  if (PhalanxIcon* icon = iconAt(at)) {
    const std::int32_t roleId = getRoleIdByPhalanxId(phalanxId_, icon->tag());
    // While a "posSet" is unanswered no hero can be picked up here, but the cell's tip is still
    // shown.
    if (roleId != 0 && isRoleIn(roleId) && !setPending_) {
      dragRole_ = true;
      initSelectedRoleWithRoleId(roleId, at);
      if (VxNode* figure = getChildByTag(kDraggedTag)) {
        const float step = gameui::onPad() ? 200.0f : 100.0f;
        const CGPoint anchor = figure->anchorPoint();
        // The finger's offset from the icon becomes a shift of the anchor, so the figure is not
        // pulled with its old anchor onto the finger. On the pad, a touch 20 points right of the
        // icon moves the anchor by 20 / 200 = 0.1.
        figure->setAnchorPoint(CGPoint{anchor.x + (at.x - icon->position().x) / step,
                                       anchor.y + (at.y - icon->position().y) / step});
        figure->setPosition(at);
      }
      fromMember_ = false;
    }
    showAttribute(icon->info(), icon->isEye(), icon->position());
  }
  // The lock refuses a second touch until resetDrag releases it, so each way a claimed touch ends
  // has to go through resetDrag.
  phalanx::setTouchLock(true);
  return true;
}

void PhalanxDetail::vxTouchMoved(VxTouch* touch, VxEvent* /*event*/) {
  if (touch) moveDraggedTo(convertTouchToNodeSpace(touch));
}

// Moves the figure and tracks the hovered cell in movePhalanxId_, where -1 means none. A jump from
// slot 2 straight to slot 4 takes two calls: the first leaves 2, the next enters 4.
void PhalanxDetail::moveDraggedTo(CGPoint at) {
  VxNode* figure = getChildByTag(kDraggedTag);
  if (!figure) return;
  figure->setPosition(at);
  PhalanxIcon* icon = iconAt(at);
  if (icon && movePhalanxId_ == -1) {
    enterPhalanxIndex(icon->tag());
    showAttribute(icon->info(), icon->isEye(), icon->position());
    movePhalanxId_ = icon->tag();
  }
  if (movePhalanxId_ != -1 && (!icon || icon->tag() != movePhalanxId_)) {
    leavePhalanxIndex(movePhalanxId_);
    hiddenAttribute();
    movePhalanxId_ = -1;
  }
}

void PhalanxDetail::removeDragged() {
  if (VxNode* figure = getChildByTag(kDraggedTag)) figure->removeFromParentAndCleanup(true);
}

// Ends the drag's state but leaves the dragged figure, which callers take away with removeDragged.
// It clears selectedRoleId_, so introStepBack, which reads it, must run earlier.
void PhalanxDetail::resetDrag() {
  if (movePhalanxId_ != -1) leavePhalanxIndex(movePhalanxId_);
  selectedRoleId_ = 0;
  movePhalanxId_ = -1;
  dragRole_ = false;
  hiddenAttribute();
  phalanx::setTouchLock(false);
}

void PhalanxDetail::refuseDrop() {
  gameui::ShowItem::showItemAct(gameui::localizedText("phalanx_no_main_role"));
  removeDragged();
  resetDrag();
}

void PhalanxDetail::introStepBack() {
  if (selectedRoleId_ != phalanx::kIntroRoleId || Intro::getCurrenStep() != phalanx::kIntroSlotStep) return;
  if (Intro* intro = Intro::share()) intro->runBackIntro();
  if (VxNode* member = phalanx::introMember()) {
    if (Intro* intro = Intro::share()) intro->runIntroTager(member, phalanx::kIntroMemberStep);
  }
}

// Settles the drop. Off the cells, a hero dragged from the board and released outside it is taken
// out of its slot, while one released inside it stays where it was. On a cell, the hero moves in
// or changes places with the occupant.
void PhalanxDetail::vxTouchEnded(VxTouch* touch, VxEvent* /*event*/) {
  if (!getChildByTag(kDraggedTag) || !touch) {
    resetDrag();
    return;
  }
  const CGPoint at = convertTouchToNodeSpace(touch);
  const Value record = phalanxOwnedRecord(phalanxId_);
  const std::int32_t mainRoleId = GameConfigure::shared().getPlayerRole();
  const std::int32_t dragged = selectedRoleId_;
  if (movePhalanxId_ == -1) {
    if (!fromMember_ && !inGrid(at)) {
      // The main role has to stay in the formation, so it cannot be dragged off the board.
      if (dragged == mainRoleId) {
        refuseDrop();
        return;
      }
      const int slot = phalanx::slotOfRole(record, dragged);
      if (slot != 0 && !setPending_)
        updatePlayerPhalanx(setIndexWithPlayerPhalanx(record, slot, 0), std::to_string(slot));
    } else if (fromMember_) {
      introStepBack();
    }
    removeDragged();
    resetDrag();
    return;
  }
  const int target = movePhalanxId_;
  leavePhalanxIndex(target);
  // The highlight is already off; with -1 here, resetDrag does not leave the cell a second time.
  movePhalanxId_ = -1;
  // Each request carries the whole record. A second change made before the reply would start from
  // the stored record without the first change and so undo it.
  if (!record.is_object() || setPending_) {
    // Nothing is sent for a formation the player does not own.
    removeDragged();
    resetDrag();
    return;
  }
  const std::int32_t occupant = phalanx::roleInSlot(record, target);
  if (occupant != dragged) {
    const int old = phalanx::slotOfRole(record, dragged);
    // A hero from outside the formation has no slot to give in exchange, so taking the main role's
    // cell would push the main role out.
    if (occupant == mainRoleId && old == 0) {
      refuseDrop();
      return;
    }
    Value changed = record;
    std::vector<int> slots;
    // With role 7 in slot 2 dropped on role 9 in slot 5, slot 2 gets 9, slot 5 gets 7 and the
    // joined slots are "2|5". An empty target has occupant 0, which empties slot 2. A hero not yet
    // placed only overwrites the target.
    if (old != 0) {
      changed = setIndexWithPlayerPhalanx(changed, old, occupant);
      slots.push_back(old);
    }
    changed = setIndexWithPlayerPhalanx(changed, target, dragged);
    slots.push_back(target);
    updatePlayerPhalanx(changed, phalanxJoinedIndexes(slots));
  }
  removeDragged();
  resetDrag();
}

void PhalanxDetail::vxTouchCancelled(VxTouch* /*touch*/, VxEvent* /*event*/) {
  if (getChildByTag(kDraggedTag)) {
    if (fromMember_) introStepBack();
    removeDragged();
  }
  resetDrag();
}

// Sends the whole record and passes it along with the changed slots as the argument didUpdate
// reads. The stored record stays as it was until then.
void PhalanxDetail::updatePlayerPhalanx(const Value& record, const std::string& indexs) {
  if (!record.is_object()) return;
  setPending_ = true;
  GameConnection::request("posSet", record.get_object(), this, VX_SEL(PhalanxDetail::didUpdate),
                          platform::Dict{{"dict", record}, {"indexs", indexs}});
}

void PhalanxDetail::didUpdate(const Value& reply, const Value& arg) {
  // Cleared before the result is checked, so a refused change does not block later ones; the
  // stored record and the figures then simply stay as they are.
  setPending_ = false;
  if (platform::intValue(platform::get(reply, "s")) != 1 || !arg.is_object()) return;
  const Value& record = platform::get(arg, "dict");
  if (!record.is_object()) return;
  // Must come before the redraw, since updateRoleByPhalanxIndex reads the stored record again.
  GameConfigure::shared().updatePlayerPhalanx(record);
  // Figures follow the reply only while its formation is the one shown.
  if (platform::intValue(platform::get(record, "posId")) == phalanxId_) {
    const std::string text = platform::stringValue(platform::get(arg, "indexs"));
    std::string_view rest = text;
    // For "2|5" the first pass redraws slot 2 and cuts off "2|"; the second finds no bar, takes
    // the rest as slot 5 and stops.
    while (!rest.empty()) {
      const std::size_t bar = rest.find('|');
      const int slot = platform::intValueOfText(rest.substr(0, bar));
      if (slot >= 1 && slot <= phalanx::kSlotCount) updateRoleByPhalanxIndex(slot);
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 1);
    }
  }
  if (delegate_) delegate_->updateMemberListByPhalanxId(phalanxId_);
}
