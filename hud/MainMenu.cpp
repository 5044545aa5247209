/*
 * Runs the HUD's function bar at the lower right: a control button, a row of function buttons
 * running left, a column rising above it, a separate phone list and the experience bar along the
 * bottom edge. Unlocked ids are kept in sorted lists; the layout finds or makes a button for an id
 * by tag and gives it a slot by its place in the list. openMenu_ is the state that layout, folding
 * and unfolding share. While unfolding, one button of a list is animated and scheduled ticks
 * string the rest behind it. Taps meet in one callback, which sorts them by sender.
 */
#include "hud/MainMenu.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxActionEase.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxCallFuncN.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxRotateTo.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "engine/support/VxArray.h"
#include "engine/support/vxPointExtension.h"
#include "hud/ChatStrip.h"
#include "hud/GameUI.h"
#include "hud/MailColumn.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/WeakRef.h"
#include "ui/GameHooks.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/GameTipsHelper.h"
#include "world/Intro.h"
#include "world/PlayerSitManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/WorldHooks.h"

namespace {

// The menu on the stage, held without ownership: onEnter stores it and onExit takes it back, so
// the pointer must not be kept beyond a call.
MainMenu*& menuInScene() {
  static MainMenu* menu = nullptr;
  return menu;
}

// Pad value, phone value.
float barPick(bool phone, float padValue, float phoneValue) { return phone ? phoneValue : padValue; }

// Spacing of the bottom row and of the columns.
float barRowStep(bool phone) { return barPick(phone, 87, 50); }
float barColumnStep(bool phone) { return barPick(phone, 94, 48); }
// The scale of a function button at rest.
float barButtonScale(bool phone) { return barPick(phone, 1.0f, 1.15f); }

// The tutorial steps that point at buttons of the bottom row, and at the
// chapter-challenge button of the columns.
std::int32_t rowTutorialStep(std::int32_t buttonId) {
  switch (buttonId) {
    case MainMenu::kRecruitment:
      return 2;
    case MainMenu::kStarGazing:
      return 18;
    case MainMenu::kStrengthening:
      return 9;
    case MainMenu::kFormations:
      return 5;
    case MainMenu::kWeapon:
      return 16;
    default:
      return 0;
  }
}
constexpr std::int32_t kChapterChallengeStep = 24;

// The tutorial step of a button in the bottom row or in a column; 0 for none.
std::int32_t tutorialStepOf(std::int32_t buttonId, bool column) {
  if (column) return buttonId == MainMenu::kChapterChallenge ? kChapterChallengeStep : 0;
  return rowTutorialStep(buttonId);
}

// Does nothing when Intro::share() answers null, so the taps below need no test of their own.
void endTutorialStep(std::int32_t step) {
  if (Intro* intro = Intro::share()) intro->removeCurrenTipsAndNextStep(step);
}

MailColumn* hudMailList() { return MailColumn::shared(); }

}  // namespace

// ---- Class level.

MainMenu* MainMenu::existing() { return menuInScene(); }

// A menu that comes from getInstance() is not yet the one existing() reports; it becomes so when
// it enters the stage.
Ref<MainMenu> MainMenu::share() {
  if (MainMenu* menu = existing()) return Ref<MainMenu>(menu);
  return getInstance();
}

std::int32_t MainMenu::totalButtons() {
  MainMenu* menu = existing();
  return menu ? menu->buttonCount() : 0;
}

// The table is indexed by button id. Apart from the control button's full file name, the entries
// are stems: buttonFor adds "_1.png" and "_2.png", so id 2 is drawn from bt_zazen_1.png and
// bt_zazen_2.png.
std::string MainMenu::getImage(std::int32_t buttonId) {
  static constexpr const char* kBases[] = {
      "",
      "images/ui/button/bt_control.png",
      "images/ui/button/bt_zazen",
      "images/ui/button/bt_union",
      "images/ui/button/bt_recruits",
      "images/ui/button/bt_guanxing",
      "images/ui/button/bt_hammer",
      "images/ui/button/bt_phalanx",
      "images/ui/button/bt_weapon",
      "images/ui/button/bt_package",
      "images/ui/button/bt_role",
      "images/ui/button/bt_setting",
      "images/ui/button/bt_friend",
      "images/ui/button/bt_timebox",
      "images/ui/button/bt_arena",
      "images/ui/button/bt_trade",
      "images/ui/button/bt_jumpmap",
      "images/ui/button/bt_task",
      "",
      "images/ui/button/bt_daily",
  };
  // Keeps the index inside the table. It holds 20 entries, so kLastButton must not pass 19 unless
  // an entry is added.
  if (buttonId < 1 || buttonId > kLastButton) return {};
  return kBases[buttonId];
}

bool MainMenu::isIphoneItemWithTag(std::int32_t buttonId) {
  return buttonId == kSettings || buttonId == kFriends;
}

// ---- Life cycle.

bool MainMenu::init() {
  if (!VxLayer::init()) return false;
  // Read once; the layout below takes its pad or phone measures from this flag.
  phone_ = !gameui::onPad();
  openMenu_ = true;
  return true;
}

void MainMenu::onEnter() {
  VxLayer::onEnter();
  menuInScene() = this;
  // The flag pairs the registrations with their removal in onExit, so entering twice does not
  // register the menu twice.
  if (!observing_) {
    GameConnection::addPost(kConnPost_updatePlayerInfo, this, VX_SEL(MainMenu::playerInfoUpdated));
    GameConnection::addPost(GameTipsHelper::kMessage, this, VX_SEL(MainMenu::tipsArrived));
    observing_ = true;
  }
  // The pieces stay children of the menu when it leaves the stage. A later entry therefore builds
  // nothing and only puts the strip and the control button back to their unfolded look below.
  if (!built_) buildPieces();
  const CGSize win = gameui::windowSize();
  if (VxNode* back = strip()) {
    back->stopAllActions();
    back->setPosition(CGPoint{win.width / 2, barPick(phone_, 30, 15)});
  }
  // Must come before the buttons are loaded, since placeList takes their visibility from the open
  // state.
  setOpenMenu(true);
  initAllButton();
  updateExp();
  if (VxSimpleButton* control = controlButton()) {
    control->stopAllActions();
    // 45 degrees is the unfolded look and 0 the folded one; closeMenu and unfoldMenu turn between
    // the two.
    control->setRotation(45);
  }
  loadMenuItemList();
  // The label was removed on leaving, so it is made afresh here, and showExe fills it through
  // updateExp.
  showExe();
}

// Takes down what belongs to one stay on the stage: the ticks, the experience label with its
// plate, the registrations and the id lists. The function buttons remain in their layer, where
// buttonFor finds them on the next entry.
void MainMenu::onExit() {
  endUnfold();
  endRaise();
  while (getChildByTag(kExpLabelTag)) removeChildByTag(kExpLabelTag, true);
  while (getChildByTag(kExpPlateTag)) removeChildByTag(kExpPlateTag, true);
  // A newer menu may have entered before this one left; its entry must stay.
  if (menuInScene() == this) menuInScene() = nullptr;
  if (observing_) {
    GameConnection::removePostTarget(this);
    observing_ = false;
  }
  hItems_.clear();
  vItems_.clear();
  phoneItems_.clear();
  VxLayer::onExit();
}

// Builds the fixed pieces once. An image that cannot be loaded leaves its piece out, which is why
// code elsewhere tests the looked-up pieces for null.
void MainMenu::buildPieces() {
  built_ = true;
  const CGSize win = gameui::windowSize();
  const CGPoint control = controlPosition();

  // The strip behind the bottom row, stretched across the screen.
  const CGSize stripSize{win.width, barPick(phone_, 60, 30)};
  // The holder carries the tag and the position, and the sprite inside carries the stretch, so
  // folding moves the strip without touching its scale.
  Ref<VxNode> holder = VxNode::node();
  holder->setContentSize(stripSize);
  holder->setAnchorPoint(CGPoint{0.5f, 0.5f});
  holder->setPosition(CGPoint{win.width / 2, barPick(phone_, 30, 15)});
  if (Ref<VxSprite> back = VxSprite::spriteWithFile(kStripImage)) {
    const CGSize size = back->contentSize();
    if (size.width > 0 && size.height > 0) {
      back->setScaleX(stripSize.width / size.width);
      back->setScaleY(stripSize.height / size.height);
    }
    back->setPosition(CGPoint{stripSize.width / 2, stripSize.height / 2});
    holder->addChild(back);
  }
  addChild(holder, kStripZ, kStripTag);

  if (Ref<VxSprite> face = VxSprite::spriteWithFile(kFaceImage)) {
    face->setPosition(control);
    if (phone_) face->setScale(1.15f);
    addChild(face, kFaceZ);
  }

  // Function buttons live in a layer of their own. Their ids serve as tags there and cannot clash
  // with the tags of the menu's direct children.
  Ref<VxLayer> buttons = VxLayer::node();
  addChild(buttons, kButtonLayerZ, kButtonLayerTag);

  if (Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(
          kControlImage, kControlImage, this, VX_SEL(MainMenu::menuCallbackBack), kControlPriority)) {
    button->setPosition(control);
    button->setScale(barPick(phone_, 1.2f, 1.35f));
    addChild(button, kControlZ, kControl);
    // An enlarged hit area around the control button that taps it.
    platform::WeakRef<MainMenu> weakMenu(this);
    // The block holds the menu weakly: the menu owns the hit area, so a strong reference would
    // close a cycle and keep both alive.
    Ref<VxSimpleButton> hitArea = VxSimpleButton::spriteWithSize(button->contentSize(), [weakMenu] {
      if (Ref<MainMenu> menu = weakMenu.lock()) menu->menuCallbackBack(menu->controlButton());
    });
    hitArea->setPosition(control);
    // Three times the button's unscaled width and height, around the same centre.
    hitArea->setScale(3.0f);
    // It takes touches but draws nothing.
    hitArea->setOpacity(0);
    addChild(hitArea, kHitAreaZ);
  }

  // The experience bar: its back is a button, the fill grows from the left
  // and the head rides on the fill's right end.
  if (Ref<VxSimpleButton> bar = VxSimpleButton::spriteWithFile(
          kExpBackImage, kExpBackImage, this, VX_SEL(MainMenu::menuCallbackBack), kExpBarPriority)) {
    bar->setAnchorPoint(CGPoint{0.5f, 0});
    bar->setPosition(CGPoint{win.width / 2, 0});
    if (bar->contentSize().width > 0) bar->setScaleX(win.width / bar->contentSize().width);
    addChild(bar, 0, kExpBar);
  }
  if (Ref<VxSprite> fill = VxSprite::spriteWithFile(kExpFillImage)) {
    fill->setAnchorPoint(CGPoint{0, 0});
    fill->setPosition(CGPoint{0, 0});
    // Empty until updateExp stretches it.
    fill->setScaleX(0);
    addChild(fill, 0, kExpFillTag);
  }
  if (Ref<VxSprite> head = VxSprite::spriteWithFile(kExpHeadImage)) {
    head->setAnchorPoint(CGPoint{0, 0});
    head->setPosition(CGPoint{0, 0});
    addChild(head, 0, kExpHeadTag);
  }
  if (Ref<VxSprite> overlay = VxSprite::spriteWithFile(kExpOverlayImage)) {
    overlay->setAnchorPoint(CGPoint{0.5f, 0});
    overlay->setPosition(CGPoint{win.width / 2, 0});
    if (overlay->contentSize().width > 0) overlay->setScaleX(win.width / overlay->contentSize().width);
    addChild(overlay, 0);
  }
}

// ---- Pieces and places.

VxSimpleButton* MainMenu::controlButton() const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(kControl));
}

VxLayer* MainMenu::buttonLayer() const { return dynamic_cast<VxLayer*>(getChildByTag(kButtonLayerTag)); }

VxLabelFX* MainMenu::exeSprite() const { return dynamic_cast<VxLabelFX*>(getChildByTag(kExpLabelTag)); }

// Null when the layer is missing or no button has been made for the id; callers rely on this to
// skip such ids.
VxSimpleButton* MainMenu::getButtonWithTag(std::int32_t buttonId) const {
  VxLayer* layer = buttonLayer();
  return layer ? dynamic_cast<VxSimpleButton*>(layer->getChildByTag(buttonId)) : nullptr;
}

// Slot 0 is nearest the control button and later slots go left. On a pad window 1024 points wide,
// slot 0 is at x 880 and slot 2 at 880 - 2 * 87 = 706, both at height 60.
CGPoint MainMenu::rowSlot(std::size_t k) const {
  const CGSize win = gameui::windowSize();
  return CGPoint{win.width - barPick(phone_, 144, 80) - barRowStep(phone_) * static_cast<float>(k),
                 barPick(phone_, 60, 30)};
}

// Slot 0 is the lowest. On the phone, slot 2 stands at height 83 + 2 * 48 = 179, 30 points in from
// the right edge.
CGPoint MainMenu::columnSlot(std::size_t k) const {
  const CGSize win = gameui::windowSize();
  return CGPoint{win.width - barPick(phone_, 60, 30),
                 barPick(phone_, 148, 83) + barColumnStep(phone_) * static_cast<float>(k)};
}

// The shown place is the same as the phone's column slot k. The two lists can share it because the
// phone list is slid out while the bar is unfolded and in while it is folded. The hidden place
// lies 30 points beyond the right edge.
CGPoint MainMenu::phoneSlot(std::size_t k, bool shown) const {
  const CGSize win = gameui::windowSize();
  return CGPoint{shown ? win.width - 30 : win.width + 30, columnSlot(k).y};
}

CGPoint MainMenu::controlPosition() const {
  const CGSize win = gameui::windowSize();
  // On the phone 28 points from the right edge: turned by 45 degrees while
  // the bar is unfolded, the enlarged button's corners stay on the screen.
  return phone_ ? CGPoint{win.width - 28, 30} : CGPoint{win.width - 60, 60};
}

// ---- Lists.

void MainMenu::initAllButton() {
  // Only the ids go; the buttons in the layer are left as they are.
  hItems_.clear();
  vItems_.clear();
  phoneItems_.clear();
}

// Ids from kSit to kHeroPanel belong to the row. Of the higher ones, settings and friends go to
// the phone list on a phone, and the rest, as well as those two on the pad, go to the column. Null
// means the id has no list.
std::vector<std::int32_t>* MainMenu::listOf(std::int32_t buttonId) {
  if (buttonId < kSit || buttonId > kLastButton) return nullptr;
  if (buttonId <= kHeroPanel) return &hItems_;
  if (phone_ && isIphoneItemWithTag(buttonId)) return &phoneItems_;
  return &vItems_;
}

// Answers false for an id without a list and for one already listed, so a repeated id takes a
// single slot.
bool MainMenu::listId(std::int32_t buttonId) {
  std::vector<std::int32_t>* list = listOf(buttonId);
  if (!list || std::find(list->begin(), list->end(), buttonId) != list->end()) return false;
  // Kept ascending: the layout and the fan-out walk the ids in order.
  list->insert(std::upper_bound(list->begin(), list->end(), buttonId), buttonId);
  return true;
}

// Ids that fit no list and repeated ids drop out in listId. Nothing is animated, so the buttons
// stand in their slots at once.
void MainMenu::loadMenuItemList() {
  for (const std::int32_t buttonId : GameConfigure::shared().getUserMenuList()) listId(buttonId);
  sortAllMenuItem(false);
  if (phone_) sortAllIphoneMenuItem(false);
}

// The list follows from the id alone; `dir` has no say. An id that is already listed still goes
// through the saving, the layout and the tutorial step.
void MainMenu::addMenuItem(std::int32_t buttonId, std::int32_t dir) {
  (void)dir;
  if (!listOf(buttonId)) return;
  listId(buttonId);
  GameConfigure::shared().updateUserMenuList(buttonId);
  sortAllMenuItem(true);
  if (phone_) sortAllIphoneMenuItem(true);
  if (MailColumn* mail = hudMailList()) mail->moveTop();
  // Comes after the layout, which is what makes the button the tutorial points at.
  pointTutorialAtUnlocked(buttonId);
}

void MainMenu::pointTutorialAtUnlocked(std::int32_t buttonId) {
  // Being in a list other than the row counts as being in the column, so the phone list does too.
  const std::int32_t step = tutorialStepOf(buttonId, listOf(buttonId) != &hItems_);
  VxSimpleButton* button = getButtonWithTag(buttonId);
  if (step == 0 || !button) return;
  // The story has just opened this function, and its unlock goes on into
  // the function's window whatever the player taps next: the tutorial moves
  // on to this button's step, so that its bubble, its ring and what the tap
  // opens agree. A step reached beyond it stays.
  if (Intro::readCurrenStep() > step) return;
  if (Intro* intro = Intro::share()) intro->runIntroTager(button, step);
}

// The button is hidden, not removed, so buttonFor hands the same one out if the id is added again.
// Here `dir` picks the list: 0 the row, anything else the column or the phone list. It must match
// the list that holds the id, since the layout afterwards may show a button that is still listed.
void MainMenu::removeMenuItem(std::int32_t buttonId, std::int32_t dir) {
  if (VxSimpleButton* button = getButtonWithTag(buttonId)) button->setVisible(false);
  std::vector<std::int32_t>* list = nullptr;
  if (dir == 0) {
    list = &hItems_;
  } else {
    list = phone_ && isIphoneItemWithTag(buttonId) ? &phoneItems_ : &vItems_;
  }
  list->erase(std::remove(list->begin(), list->end(), buttonId), list->end());
  sortAllMenuItem(true);
  if (phone_) sortAllIphoneMenuItem(true);
}

void MainMenu::removeAllMenuItem() {
  // The lists name the buttons to take out, so they are emptied only after this walk.
  if (VxLayer* layer = buttonLayer()) {
    for (const auto* list : {&hItems_, &vItems_, &phoneItems_}) {
      for (const std::int32_t buttonId : *list) {
        while (layer->getChildByTag(buttonId)) layer->removeChildByTag(buttonId, true);
      }
    }
  }
  initAllButton();
  sortAllMenuItem(false);
  if (phone_) sortAllIphoneMenuItem(false);
}

// ---- Layout.

VxSimpleButton* MainMenu::buttonFor(std::int32_t buttonId, bool& made) {
  made = false;
  if (VxSimpleButton* button = getButtonWithTag(buttonId)) return button;
  VxLayer* layer = buttonLayer();
  const std::string base = getImage(buttonId);
  if (!layer || base.empty() || buttonId == kControl) return nullptr;
  Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(base + "_1.png", base + "_2.png", this,
                                                              VX_SEL(MainMenu::menuCallbackBack));
  if (!button) return nullptr;
  const CGSize win = gameui::windowSize();
  // A passing position: both layout methods give a newly made button its slot straight away.
  button->setPosition(CGPoint{win.width / 2, win.height / 2});
  // A phone's buttons are a little larger, as the fold and the slides leave
  // them.
  button->setScale(barButtonScale(phone_));
  layer->addChild(button, 1, buttonId);
  made = true;
  return button.get();
}

// Gives the id at index k slot k. With ids 3, 5 and 8 listed, adding 4 puts it in slot 1 and sends
// 5 and 8 one slot further out. An id whose button cannot be made still uses up its index, leaving
// its slot empty.
void MainMenu::placeList(std::vector<std::int32_t>& ids, bool column, bool animate) {
  std::sort(ids.begin(), ids.end());
  for (std::size_t k = 0; k < ids.size(); ++k) {
    bool made = false;
    VxSimpleButton* button = buttonFor(ids[k], made);
    if (!button) continue;
    button->setVisible(openMenu_);
    const CGPoint slot = column ? columnSlot(k) : rowSlot(k);
    // On an unfolded bar a new button grows from nothing in its slot while an old one slides over.
    // On a folded bar the hidden buttons are set down directly; the next unfold starts them from
    // the control button anyway.
    if (animate && openMenu_) {
      if (made) {
        button->setPosition(slot);
        button->setScale(0);
        button->runAction(VxScaleTo::actionWithDuration(kGrowTime, barButtonScale(phone_)));
      } else {
        button->runAction(VxMoveTo::actionWithDuration(kSlotMoveTime, slot));
      }
    } else {
      button->setPosition(slot);
    }
    pointTutorialAt(button, ids[k], column);
  }
}

void MainMenu::sortAllMenuItem(bool animate) {
  placeList(hItems_, false, animate);
  placeList(vItems_, true, animate);
}

// Works the opposite way round to placeList: this list animates into view while the bar is folded.
void MainMenu::sortAllIphoneMenuItem(bool animate) {
  if (!phone_) return;
  std::sort(phoneItems_.begin(), phoneItems_.end());
  for (std::size_t k = 0; k < phoneItems_.size(); ++k) {
    bool made = false;
    VxSimpleButton* button = buttonFor(phoneItems_[k], made);
    if (!button) continue;
    // Buttons of this list are put out of sight by their position beyond the edge, not by their
    // visibility.
    button->setVisible(true);
    if (animate && !openMenu_) {
      const CGPoint slot = phoneSlot(k, true);
      if (made) {
        button->setPosition(slot);
        button->setScale(0);
        button->runAction(VxScaleTo::actionWithDuration(kGrowTime, barButtonScale(phone_)));
      } else {
        button->runAction(VxMoveTo::actionWithDuration(kSlotMoveTime, slot));
      }
    } else {
      // Taken for an unfolded bar, and for a call without animation whatever the bar's state.
      button->setPosition(phoneSlot(k, false));
    }
    pointTutorialAt(button, phoneItems_[k], true);
  }
}

void MainMenu::pointTutorialAt(VxNode* button, std::int32_t buttonId, bool column) {
  const std::int32_t step = tutorialStepOf(buttonId, column);
  if (step == 0 || !button) return;
  // Only the step the player has reached points at its button: pointing at
  // a later step would make it the step reached, skipping the ones between.
  if (Intro::readCurrenStep() != step) return;
  // Stricter than pointTutorialAtUnlocked, which also accepts a button whose step lies ahead of
  // the one reached.
  if (Intro* intro = Intro::share()) intro->runIntroTager(button, step);
}

// ---- Folding and the fan-out.

void MainMenu::foldList(const std::vector<std::int32_t>& ids, CGPoint target) {
  const float count = static_cast<float>(ids.size());
  int k = 0;
  for (const std::int32_t buttonId : ids) {
    VxSimpleButton* button = getButtonWithTag(buttonId);
    if (!button) continue;
    ++k;
    button->stopAllActions();
    // stopAllActions may have cut a growing button short; without this it would keep its partial
    // size.
    button->setScale(barButtonScale(phone_));
    button->runAction(
        VxSequence::actions(VxMoveTo::actionWithDuration(kFoldTime / count * static_cast<float>(k), target),
                            VxCallFuncN::actionWithTarget(this, VX_SEL(MainMenu::hideItemBackCall))));
  }
}

void MainMenu::closeMenu() {
  if (!openMenu_) return;
  // A fan-out still under way would show the buttons again behind the fold.
  endUnfold();
  endRaise();
  if (MailColumn* mail = hudMailList()) mail->moveDown();
  if (Intro* intro = Intro::existing()) intro->hideCurrenTips();
  const CGPoint control = controlPosition();
  if (VxSimpleButton* button = controlButton()) {
    button->stopAllActions();
    // Starts the turn from the full unfolded angle even if an earlier turn was stopped halfway.
    button->setRotation(45);
    button->runAction(VxRotateTo::actionWithDuration(kTurnTime, 0));
  }
  // hideItemBackCall reads this flag as each button arrives, so it has to be false before the fold
  // is under way.
  openMenu_ = false;
  const CGSize win = gameui::windowSize();
  // On the phone the row gathers at its own first slot, win.width - 80, beside the control button,
  // because the role button stays visible there. On the pad it disappears into the control button,
  // as the column does on both devices.
  foldList(hItems_, phone_ ? CGPoint{win.width - 80, control.y} : control);
  foldList(vItems_, control);
  if (VxNode* back = strip()) {
    back->stopAllActions();
    back->runAction(
        VxMoveTo::actionWithDuration(kFoldTime, CGPoint{win.width / 2, barPick(phone_, -30, -15)}));
  }
  showIphoneItemWith(true);
}

// The reverse of closeMenu. The chat strip is closed first, since tapControl opens it when the bar
// folds.
void MainMenu::unfoldMenu() {
  if (openMenu_) return;
  if (MailColumn* mail = hudMailList()) mail->moveTop();
  if (GameUI* hud = GameUI::existing()) hud->closeLowerLeftChat();
  CGPoint from = controlPosition();
  // The phone's row and column start from win.width - 32 instead of the control button's win.width
  // - 28.
  if (phone_) from.x -= 4;
  if (VxSimpleButton* button = controlButton()) {
    button->stopAllActions();
    button->setRotation(0);
    button->runAction(VxRotateTo::actionWithDuration(kTurnTime, 45));
  }
  openMenu_ = true;
  startUnfold(from);
  const CGSize win = gameui::windowSize();
  if (VxNode* back = strip()) {
    back->stopAllActions();
    back->runAction(VxMoveTo::actionWithDuration(kFoldTime, CGPoint{win.width / 2, barPick(phone_, 30, 15)}));
  }
  showIphoneItemWith(false);
}

// Gathers the list, hidden, at `from`, then shows the button with the highest id and springs it to
// `to`. The others are left to follow(), which runs on the matching tick. `ids` must not be empty,
// which startUnfold sees to.
void MainMenu::springList(const std::vector<std::int32_t>& ids, CGPoint from, CGPoint to, float time,
                          bool column) {
  for (const std::int32_t buttonId : ids) {
    if (VxSimpleButton* button = getButtonWithTag(buttonId)) {
      button->stopAllActions();
      button->setScale(barButtonScale(phone_));
      button->setVisible(false);
      button->setPosition(from);
    }
  }
  VxSimpleButton* leader = getButtonWithTag(ids.back());
  if (!leader) return;
  leader->setVisible(true);
  platform::WeakRef<MainMenu> weakMenu(this);
  // The tick that strings the others along is stopped from here, after the spring and a short
  // pause, so it keeps correcting their places while the leader swings. The block holds the menu
  // weakly because the menu may be gone by then.
  leader->runAction(VxSequence::actions(
      VxEaseElasticOut::actionWithAction(VxMoveTo::actionWithDuration(time, to), kSpringPeriod),
      VxDelayTime::actionWithDuration(kSpringPause), VxCallBlock::actionWithBlock([weakMenu, column] {
        if (Ref<MainMenu> menu = weakMenu.lock()) column ? menu->endRaise() : menu->endUnfold();
      })));
}

// Row and column have separate springs and separate ticks, each ended by its own leader, so one
// may finish before the other.
void MainMenu::startUnfold(CGPoint from) {
  if (!hItems_.empty()) {
    const float n = static_cast<float>(hItems_.size());
    // The leader travels n steps, not n - 1, because the first button also stands one step out
    // from `from`. With four buttons on the pad that is 4 * 87 = 348 points to the left.
    springList(hItems_, from, CGPoint{from.x - n * barRowStep(phone_), from.y}, kRowSpringTime, false);
    schedule(VX_SEL(MainMenu::unfold), kFollowInterval);
  }
  if (!vItems_.empty()) {
    const float m = static_cast<float>(vItems_.size());
    springList(vItems_, from, CGPoint{from.x, from.y + m * barColumnStep(phone_) + barPick(phone_, 0, 2)},
               kColumnSpringTime, true);
    schedule(VX_SEL(MainMenu::raise), kFollowInterval);
  }
}

// One tick of the chain behind the leader. A hidden button appears once the one ahead of it is a
// full step away, 87 points for the pad's row, and from then on it is held at exactly that
// distance, even when the spring swings back.
void MainMenu::follow(const std::vector<std::int32_t>& ids, bool column) {
  const float step = column ? barColumnStep(phone_) : barRowStep(phone_);
  // Runs from the outermost pair inwards: for three ids the pairs are (2, 1) and (1, 0). Each
  // position is read after the pair before it was placed, so one tick carries a move through the
  // whole chain. Lists of none or one give no pair.
  for (std::size_t i = ids.size(); i-- > 1;) {
    VxSimpleButton* leading = getButtonWithTag(ids[i]);
    VxSimpleButton* behind = getButtonWithTag(ids[i - 1]);
    if (!leading || !behind || !leading->visible()) continue;
    const CGPoint at = leading->position();
    const CGPoint place = column ? CGPoint{at.x, at.y - step} : CGPoint{at.x + step, at.y};
    const float distance = vxPointDistance(at, behind->position());
    if (!behind->visible()) {
      if (distance >= step) {
        behind->setVisible(true);
        behind->setPosition(place);
      }
    } else if (std::fabs(distance - step) > 1e-3f) {
      behind->setPosition(place);
    }
  }
}

void MainMenu::unfold(float dt) {
  (void)dt;
  follow(hItems_, false);
}

void MainMenu::raise(float dt) {
  (void)dt;
  follow(vItems_, true);
}

void MainMenu::endUnfold() { unschedule(VX_SEL(MainMenu::unfold)); }

void MainMenu::endRaise() { unschedule(VX_SEL(MainMenu::raise)); }

// Slides the phone list in or out sideways; heights are kept from where the buttons stand. On the
// pad the list is empty, because listOf does not fill it there.
void MainMenu::showIphoneItemWith(bool shown) {
  for (std::size_t k = 0; k < phoneItems_.size(); ++k) {
    VxSimpleButton* button = getButtonWithTag(phoneItems_[k]);
    if (!button) continue;
    button->stopAllActions();
    button->setScale(barButtonScale(phone_));
    const CGPoint at = button->position();
    const CGSize win = gameui::windowSize();
    button->runAction(
        VxMoveTo::actionWithDuration(kFoldTime, CGPoint{shown ? win.width - 30 : win.width + 30, at.y}));
  }
}

void MainMenu::showItemBackCall(VxNode* node) {
  if (node) node->setVisible(openMenu_);
}

void MainMenu::hideItemBackCall(VxNode* node) {
  if (!node) return;
  // The role button stays on a folded phone bar.
  if (phone_ && node->tag() == kHeroPanel) return;
  // Set from the flag instead of plainly to false, so a late call cannot hide a button on a bar
  // that has been unfolded again.
  node->setVisible(openMenu_);
}

// ---- Taps.

void MainMenu::menuCallbackBack(platform::Object* sender) {
  gameui::gameHooks().playClick();
  if (!visible() || !GameUI::checkGameUI()) return;
  if (gameui::Window::shared()->isHasWindow()) return;
  const gameworld::WorldHooks& hooks = gameworld::worldHooks();
  if (!gameworld::askHook(hooks.checkWorldBossTouch, true)) return;
  if (!gameworld::askHook(hooks.checkAllyBossTouch, true)) return;
  auto* node = dynamic_cast<VxNode*>(sender);
  if (!node) return;
  // What a tap opens may take the menu off the stage; this reference keeps it alive until the
  // callback returns.
  Ref<MainMenu> keep(this);
  // The sender is told apart by identity and parent, not by tag alone, since tags in the button
  // layer and on the menu are numbered independently.
  if (node == controlButton()) {
    tapControl();
  } else if (node->tag() == kExpBar && node->parent() == this) {
    showExe();
  } else if (node->parent() == buttonLayer()) {
    runButton(node->tag());
  }
}

void MainMenu::tapControl() {
  endRaise();
  endUnfold();
  if (openMenu_) {
    closeMenu();
    // The folded bar gives way to the chat strip; unfoldMenu closes it again through the HUD.
    if (ChatStrip* chat = ChatStrip::current()) chat->EventOpenChat(nullptr);
  } else {
    unfoldMenu();
    if (Intro* intro = Intro::existing()) intro->showCurrenTips();
  }
}

// Tapping a function that the tutorial points at also ends that step, before the function itself
// opens.
void MainMenu::runButton(std::int32_t buttonId) {
  gameui::Window* windows = gameui::Window::shared();
  const gameworld::WorldHooks& hooks = gameworld::worldHooks();
  switch (buttonId) {
    case kSit:
      PlayerSitManager::shared()->startSit();
      break;
    case kUnion:
      windows->showWindow(13);
      break;
    case kRecruitment:
      endTutorialStep(2);
      windows->showWindow(10);
      break;
    case kStarGazing:
      endTutorialStep(18);
      windows->showWindow(8);
      break;
    case kStrengthening:
      // This button serves two steps: 13 when checkPlayerFunction(14) says yes, otherwise 9, the
      // one rowTutorialStep points at.
      endTutorialStep(GameConfigure::shared().checkPlayerFunction(14) ? 13 : 9);
      windows->showWindow(11);
      break;
    case kFormations:
      endTutorialStep(5);
      windows->showWindow(6);
      break;
    case kWeapon:
      endTutorialStep(16);
      windows->showWindow(7);
      break;
    case kBag:
      windows->openPackage();
      break;
    case kHeroPanel:
      gameworld::callHook(hooks.setPlayerPanelShowRole, 0);
      windows->showWindow(2);
      break;
    case kSettings:
      windows->showWindow(14);
      break;
    case kFriends:
      windows->showWindow(30);
      break;
    case kChapterChallenge:
      endTutorialStep(kChapterChallengeStep);
      // The player is stopped, and the step ended, even if mining or fighting then keeps the
      // chapter challenge from being entered.
      if (RoleManager* roles = RoleManager::existing()) {
        if (RolePlayer* player = roles->player()) player->stopMoveAndTask();
      }
      if (!gameworld::askHook(hooks.isMining, false) && !gameworld::askHook(hooks.isFighting, false)) {
        gameworld::callHook(hooks.enterTimeBox);
      }
      break;
    case kArena:
      gameworld::callHook(hooks.enterArena);
      break;
    default:
      break;
  }
}

// ---- Experience.

void MainMenu::playerInfoUpdated(const platform::Notification& notification) {
  (void)notification;
  // The notification is only a signal; updateExp reads the values afresh from GameConfigure.
  updateExp();
}

// Measures the player's experience against the row for the next level. At level 12 with 300
// experience and 1200 in the row for 13, the ratio is 0.25 and the label reads "300/1200". On a
// window 1024 points wide, a fill image of 64 points is scaled by 4 and the head moves to x 256.
void MainMenu::updateExp() {
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  const std::int64_t level = platform::intValue(platform::get(player, "level"));
  const std::int64_t exp = platform::intValue(platform::get(player, "exp"));
  const platform::Value row = GameDB::shared()->getRoleExpInfo(level + 1);
  const std::int64_t need = row.is_object() ? platform::intValue(platform::get(row, "exp")) : 0;
  // Without a next level (or a requirement to reach) the bar is full.
  double ratio = 1;
  // Clamped so that experience beyond the requirement cannot push the fill and the head past the
  // right edge.
  if (need > 0) ratio = std::clamp(static_cast<double>(exp) / static_cast<double>(need), 0.0, 1.0);
  const CGSize win = gameui::windowSize();
  VxNode* fill = getChildByTag(kExpFillTag);
  if (fill && fill->contentSize().width > 0) {
    fill->setScaleX(win.width / fill->contentSize().width * static_cast<float>(ratio));
    if (VxNode* head = getChildByTag(kExpHeadTag)) {
      head->setPosition(
          CGPoint{fill->position().x + fill->contentSize().width * fill->scaleX(), head->position().y});
    }
  }
  // The label is missing until showExe has made it; the bar is still brought up to date without
  // it.
  if (VxLabelFX* label = exeSprite()) {
    // Without a requirement (the last level) the label shows the experience
    // alone: a count "of 0" is no count a player can read.
    label->setString(need > 0 ? fmt::format("{}/{}", exp, need) : fmt::format("{}", exp));
    // The plate's width comes from the label's, so it is fitted after the text changes.
    fitExpPlate();
  }
}

void MainMenu::showExe() {
  // A tap on the bar changes nothing while the label stands; onExit removes it, which lets the
  // next entry make a new one.
  if (exeSprite()) return;
  Ref<VxLabelFX> label = VxLabelFX::labelWithString("", "Verdana-Bold", 12, CGSize{-1.5f, -1.5f}, 2);
  if (!label) return;
  const CGSize win = gameui::windowSize();
  // Centred on the bar's height of the pad; the phone's bar is half as high
  // and a plate of the bar's look raises it under the label.
  label->setPosition(CGPoint{win.width / 2, kExpLabelHeight / 2});
  addChild(label, kExpLabelZ, kExpLabelTag);
  if (phone_) {
    Ref<VxNode> plate = VxNode::node();
    plate->setAnchorPoint(CGPoint{0.5f, 0});
    plate->setPosition(CGPoint{win.width / 2, 0});
    // The back goes in first so that the overlay is drawn over it. Their scale is left to
    // fitExpPlate.
    for (const char* image : {kExpBackImage, kExpOverlayImage}) {
      if (Ref<VxSprite> piece = VxSprite::spriteWithFile(image)) {
        piece->setAnchorPoint(CGPoint{0, 0});
        plate->addChild(piece);
      }
    }
    addChild(plate, kExpLabelZ - 1, kExpPlateTag);
  }
  // Has to follow the adding of both label and plate, which updateExp and fitExpPlate look up by
  // tag.
  updateExp();
}

// Stretches the plate's pieces to the label's width plus a margin on both sides. The pad has no
// plate, so the call ends at the first test there.
void MainMenu::fitExpPlate() {
  VxNode* plate = getChildByTag(kExpPlateTag);
  VxLabelFX* label = exeSprite();
  if (!plate || !label || !plate->children()) return;
  const CGSize size{label->contentSize().width + kExpPlateMargin * 2, kExpLabelHeight};
  plate->setContentSize(size);
  VxArray* pieces = plate->children();
  for (std::uint32_t i = 0; i < pieces->count(); ++i) {
    auto* piece = dynamic_cast<VxNode*>(pieces->objectAtIndex(i));
    // A piece without a size would mean dividing by zero.
    if (!piece || piece->contentSize().width <= 0 || piece->contentSize().height <= 0) continue;
    piece->setScaleX(size.width / piece->contentSize().width);
    piece->setScaleY(size.height / piece->contentSize().height);
  }
}

// ---- Upgrade tips.

void MainMenu::showTips(const platform::Notification& notification) {
  GameUI* hud = GameUI::existing();
  if (!hud || !hud->checkPartVisible(GameUI::kPartMainMenu)) return;
  const platform::Value& counts = notification.value;
  if (!counts.is_object()) return;
  auto suggest = [this](std::int32_t buttonId) {
    // A function that is not unlocked yet has no button, and its count is passed over.
    if (VxSimpleButton* button = getButtonWithTag(buttonId)) button->showSuggest();
  };
  if (platform::intValue(platform::get(counts, "arm_count")) > 0) suggest(kWeapon);
  if (platform::intValue(platform::get(counts, "pos_count")) > 0) suggest(kFormations);
  if (platform::intValue(platform::get(counts, "role_count")) >= 1) suggest(kRecruitment);
}
