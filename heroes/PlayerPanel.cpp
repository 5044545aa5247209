/*
 * Shows one party hero at a time, with figure, equipment slots, captions and the weapon and fate
 * buttons, beside the bag. The first entry builds the fixed parts; each entry starts
 * PlayerDataHelper, and checkLoad waits until it is ready before the hero tabs are made. A tab's
 * call, doSelectRole, stores the hero in roleId_ and showCharacter refills the parts from the
 * helper. The button handlers share the busy flag isButtonTouch_, which stays set while a window
 * or an alert they opened is up. Leaving stops the helper and drops posts and requests.
 */
#include "heroes/PlayerPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/GameConfigure.h"
#include "data/PlayerDataHelper.h"
#include "engine/core/VxTouch.h"
#include "engine/core/VxTouchDispatcher.h"
#include "engine/input/VxMenuItemImage.h"
#include "engine/nodes/VxLabelTTF.h"
#include "engine/nodes/VxSprite.h"
#include "heroes/FunctionButton.h"
#include "heroes/GuanXing.h"
#include "heroes/PowerSprite.h"
#include "heroes/RoleDescribetion.h"
#include "heroes/Weapon.h"
#include "heroes/frameCentring.h"
#include "items/EquipmentTray.h"
#include "items/ItemDescribetion.h"
#include "items/ItemManager.h"
#include "items/ItemSizer.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/WeakRef.h"
#include "ui/AlertManager.h"
#include "ui/ButtonGroup.h"
#include "ui/MessageBox.h"
#include "ui/RoleIconViewerContent.h"
#include "ui/RoleImageViewerContent.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

using platform::Dict;
using platform::List;
using platform::Value;

namespace {

// A weak reference does not keep the panel alive and locks to null once it is gone, so shared()
// cannot hand out a dead panel.
platform::WeakRef<PlayerPanel>& playerPanelInstance() {
  static platform::WeakRef<PlayerPanel> panel;
  return panel;
}

constexpr const char* kPanelFont = "Verdana-Bold";
// A light orange: it stands on the dark panel under the hero.
constexpr _vxColor3B kCaptionColour{245, 166, 35};

// Caption places, in tag order, on the pad and on the phone. The phone's
// upper row stands 14 points over the lower: on the 480-point phone the
// window is shrunk and its 9-point letters are drawn larger to stay legible,
// a line 13 of the window's points high.
constexpr CGPoint kPadCaptions[6] = {{185, 110}, {320, 110}, {455, 110}, {185, 90}, {320, 90}, {455, 90}};
constexpr CGPoint kPhoneCaptions[6] = {{144.5f, 70}, {216, 70}, {285.5f, 70},
                                       {144.5f, 56}, {216, 56}, {285.5f, 56}};
// The room kept between the top of the hero's figure and the weapon and fate
// buttons over it.
constexpr float kFigureUnderButtons = 2;

// The middle of the pad's tab column across.
constexpr float kPadTabsX = 79.45f;
// The room the frame's close button keeps from the panes.
constexpr float kFrameButtonClear = 4;

// The bag's cell, pad and phone.
constexpr float kPadCell = 92;
// The bag's sizes in showPackage are three cells by four: 3 x 92 = 276 and 4 x 92 = 368 on the
// pad, 3 x 46 = 138 and 4 x 46 = 184 on the phone. A change here needs the same change there.
constexpr float kPhoneCell = 46;

// Captions come as strings or numbers; a value of another kind gives an empty text, which blanks
// the caption instead of leaving the previous hero's.
std::string playerPanelText(const Value& value) {
  if (value.is_string()) return std::string(value.get_string());
  if (value.is_number()) return std::to_string(platform::intValue(value));
  return {};
}

// Sees every touch begin at the panel's priority and claims none.
class PlayerPanelTouchWatch : public platform::Object, public VxTouchOneByOneDelegate {
 public:
  explicit PlayerPanelTouchWatch(PlayerPanel* panel) : panel_(panel) {}
  bool vxTouchBegan(VxTouch* touch, VxEvent* /*event*/) override {
    // The lock holds the panel for the length of the call, and a touch that comes after its end
    // finds nothing to call.
    if (Ref<PlayerPanel> panel = panel_.lock()) panel->touchBegan(touch);
    return false;
  }

 private:
  platform::WeakRef<PlayerPanel> panel_;
};

}  // namespace

PlayerPanel::PlayerPanel() = default;

PlayerPanel::~PlayerPanel() {
  // Repeats part of onExit for a panel that is destroyed without having left the stage, so that no
  // post or reply reaches a dead object.
  HeroPanelLink::clearShared(this);
  GameConnection::removePostTarget(this);
  GameConnection::freeRequest(this);
  // The remembered hero is for the opening it was set for.
  showRole_ = 0;
}

bool PlayerPanel::init() {
  if (!gameui::WindowComponent::init()) return false;
  // Set here so that shared() finds a panel made but not yet entered; onEnter sets it again, since
  // another panel may have taken the place meanwhile.
  playerPanelInstance() = this;
  // Taken now: a panel going away meanwhile clears the class's.
  wantedRole_ = showRole_;
  return true;
}

// The caller gets a plain pointer and no ownership: the temporary reference is gone on return.
// Null means no living panel.
PlayerPanel* PlayerPanel::shared() { return playerPanelInstance().lock().get(); }

bool PlayerPanel::onPadLayout() const { return gameui::onPad(); }

// Parts 1 to 3 run down the left column, 4 to 6 down the right. Part 5 gives row (5 - 1) % 3 = 1
// on the right, so (505, 283) on the pad and (296.5, 166.5) on the phone. A part outside 1 to 6
// gives the origin.
CGPoint PlayerPanel::equipmentSlotPosition(std::int32_t part) {
  if (part < 1 || part > 6) return CGPoint{0, 0};
  const bool pad = gameui::onPad();
  const bool left = part <= 3;
  const int row = (part - 1) % 3;
  if (pad) return CGPoint{left ? 180.0f : 505.0f, row == 0 ? 380.0f : (row == 1 ? 283.0f : 185.0f)};
  return CGPoint{left ? 134.0f : 296.5f, row == 0 ? 215.0f : (row == 1 ? 166.5f : 117.5f)};
}

// The figure's touch area, in the panel's own coordinates with its edges included. On the pad it
// spans 230 to 450 across, between the slot columns' middles at 180 and 505.
bool PlayerPanel::isInLayerWithTouch(CGPoint p) {
  if (gameui::onPad()) return p.x >= 230 && p.x <= 450 && p.y >= 140 && p.y <= 420;
  return p.x >= 159 && p.x <= 245 && p.y >= 114 && p.y <= 230;
}

// ---- Opening.

void PlayerPanel::onEnter() {
  gameui::WindowComponent::onEnter();
  playerPanelInstance() = this;
  HeroPanelLink::setShared(this, this);
  // Started on entry, not when made: a panel that never enters the stage
  // leaves nothing running; one that enters again loads anew.
  PlayerDataHelper::start();
  isSend_ = false;
  // The synthesis, weapon and fate handlers leave the flag set when they open a window; without
  // this reset the panel would come back with its buttons dead.
  isButtonTouch_ = false;
  setTouchPriority(kWindowPriority);
  setTouchEnabled(true);
  if (!touchWatch_) touchWatch_ = make<PlayerPanelTouchWatch>(this);
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->addTargetedDelegate(dynamic_cast<VxTouchOneByOneDelegate*>(touchWatch_.get()), kTouchPriority,
                                 false);
  }
  // The handler's name has two overloads, so the parameter list picks the one that takes a
  // notification.
  GameConnection::addPost(kConnPost_request_showInfo, this,
                          VX_SEL_OF(PlayerPanel, requestShowItemTrayDescribe, const platform::Notification&));
  GameConnection::addPost(kPlayerDataHelper_Event_Update_Power, this,
                          VX_SEL(PlayerPanel::updaterRoleMessage));
  // The parts outlive an exit, so a later entry skips this block. Within it the order counts:
  // showFunctions_1 places its buttons by the bag's background, so showPackageBackground has to
  // run before it.
  if (!built_) {
    built_ = true;
    showFoundation();
    showPackageBackground();
    showCharacterBackground();
    showFunctionBnts();
    showFunctions_1();
    showEquipmentTabs();
    showLabels();
    showPackage();
    rDescribetion_ = RoleDescribetion::showDescribetion();
    if (rDescribetion_) {
      const CGSize size = contentSize();
      rDescribetion_->setPosition(onPadLayout() ? CGPoint{size.width, 0} : CGPoint{size.width - 5, 13.5f});
      addChild(rDescribetion_, kTopZ);
      // Starts closed; a touch on the figure opens it in touchBegan.
      rDescribetion_->doExit();
    }
  }
  // Each entry builds the frame anew in the middle of the panel.
  if (onPadLayout()) centreFrameOnParts();
  loading_ = true;
  // The tabs need the hero list, which is not there until the helper is ready, so checkLoad is
  // called repeatedly until then.
  schedule(VX_SEL(PlayerPanel::checkLoad));
}

void PlayerPanel::onExit() {
  // The panel may leave before the data has come; a checkLoad still scheduled could then build
  // tabs for a panel off the stage.
  unschedule(VX_SEL(PlayerPanel::checkLoad));
  loading_ = false;
  setTouchEnabled(false);
  if (VxTouchDispatcher* touches = gameui::touchDispatcher()) {
    touches->removeDelegate(touchWatch_.get());
  }
  GameConnection::removePostTarget(this);
  // Replies still on their way go to the store's reply applier.
  GameConnection::freeRequest(this);
  isSend_ = false;
  HeroPanelLink::clearShared(this);
  // Ends what PlayerDataHelper::start began on entry, which is why a new entry has to wait for the
  // data again.
  PlayerDataHelper::stopAll();
  if (RoleManager* roles = RoleManager::existing()) {
    if (RolePlayer* figure = roles->player()) figure->updateSuit();
  }
  gameui::WindowComponent::onExit();
}

void PlayerPanel::checkLoad(float /*dt*/) {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper || !helper->isReady()) return;
  // Unscheduled before start, so that the tabs are built once for an entry and not again at the
  // next tick.
  unschedule(VX_SEL(PlayerPanel::checkLoad));
  loading_ = false;
  start();
}

void PlayerPanel::start() {
  showRoleTabs();
  updatePackageAmount();
}

void PlayerPanel::showRoleTabs() {
  // A second entry runs this again with the old group still in place; without the removal two
  // groups would lie on each other.
  if (tabs_) {
    tabs_->removeFromParentAndCleanup(true);
    tabs_ = nullptr;
  }
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  const bool pad = onPadLayout();
  VxMenu::Items items;
  for (std::int32_t rid : helper->getRoleWithStatus(1)) {
    if (rid < 1) continue;
    // Counts the tabs made, so roles skipped for a bad id or a missing picture take no place under
    // the limit.
    if (items.size() >= kMostTabs) break;
    Ref<VxMenuItemImage> tab = VxMenuItemImage::itemWithNormalSprite(
        VxSprite::spriteWithFile("images/ui/panel/t26.png"),
        VxSprite::spriteWithFile("images/ui/panel/t27.png"), this, VX_SEL(PlayerPanel::doSelectRole));
    if (!tab) continue;
    // The tag is the link from tab to hero: doSelectRole, roleTab and tabRoles read the role id
    // back from it.
    tab->setTag(rid);
    if (Ref<gameui::RoleIconViewerContent> head = gameui::RoleIconViewerContent::create(rid, 2)) {
      const CGSize size = tab->contentSize();
      head->setPosition(CGPoint{size.width / 2 + (pad ? 0.0f : 0.75f), size.height / 2});
      tab->addChild(head);
    }
    if (!pad) tab->setScale(1.1f);
    items.push_back(tab);
  }
  tabs_ = gameui::ButtonGroup::menuWithArray(items);
  if (!tabs_) return;
  tabs_->setHandlerPriority(kTabPriority);
  // Comes before adjustRoleTabsPosition, which works from the height the group has after being
  // lined up.
  tabs_->alignItemsVerticallyWithPadding(pad ? 4.0f : 2.51f);
  adjustRoleTabsPosition();
  addChild(tabs_, kTabsZ);
  // Both fields are emptied before use, so a wish for a certain hero holds for one opening and the
  // next starts on the first tab. A wanted hero without a tab also falls through to the first.
  const std::int32_t wanted = wantedRole_;
  wantedRole_ = 0;
  showRole_ = 0;
  if (wanted != 0 && activationTab(wanted)) return;
  if (!items.empty()) activationTab(items.front()->tag());
}

void PlayerPanel::adjustRoleTabsPosition() {
  if (!tabs_) return;
  const float h = contentSize().height;
  const float half = tabs_->contentSize().height / 2;
  // Keeps the group's top edge in place whatever its height. On the pad a group 300 high has its
  // middle at h - 68.5 - 150 = h - 218.5 and its top at h - 68.5; on the phone the top is at h -
  // 30.5.
  tabs_->setPosition(onPadLayout() ? CGPoint{kPadTabsX, h - 66 - 2 - half - 0.5f}
                                   : CGPoint{81, h - 33 - 2 - half + 4.5f});
}

// False tells the caller that the hero has no tab and the selection is unchanged; showRoleTabs
// then takes the first one.
bool PlayerPanel::activationTab(std::int32_t rid) {
  VxMenuItem* tab = roleTab(rid);
  if (!tab) return false;
  tabs_->setSelectedItem(tab);
  return true;
}

void PlayerPanel::deleteRoleTab(std::int32_t rid) {
  if (rid < 1 || !tabs_) return;
  const std::int32_t own = GameConfigure::shared().getPlayerRole();
  // The player's own hero keeps its tab, because it is the one selected after another has been
  // removed.
  if (rid == own) return;
  VxMenuItem* tab = roleTab(rid);
  if (!tab) return;
  tabs_->removeChild(Ref<VxNode>(tab), true);
  // The removed tab leaves a hole and the group grows shorter, so it is lined up again and then
  // hung anew from its top edge.
  tabs_->alignItemsVerticallyWithPadding(4);
  adjustRoleTabsPosition();
  activationTab(own);
}

namespace {

// The tabs of a group, top down.
std::vector<VxMenuItem*> playerPanelTabsOf(const gameui::ButtonGroup* group) {
  std::vector<VxMenuItem*> out;
  if (!group || !group->children()) return out;
  for (std::uint32_t i = 0; i < group->children()->count(); ++i) {
    if (auto* item = dynamic_cast<VxMenuItem*>(group->children()->objectAtIndex(i))) out.push_back(item);
  }
  return out;
}

}  // namespace

VxMenuItem* PlayerPanel::roleTab(std::int32_t rid) const {
  for (VxMenuItem* item : playerPanelTabsOf(tabs_.get())) {
    if (item->tag() == rid) return item;
  }
  return nullptr;
}

std::vector<std::int32_t> PlayerPanel::tabRoles() const {
  std::vector<std::int32_t> out;
  for (VxMenuItem* item : playerPanelTabsOf(tabs_.get())) out.push_back(item->tag());
  return out;
}

std::int32_t PlayerPanel::selectedTabRole() const {
  if (!tabs_) return 0;
  const std::int32_t index = tabs_->getSelectedIndex();
  const std::vector<VxMenuItem*> items = playerPanelTabsOf(tabs_.get());
  // 0 stands for no selection and cannot be mistaken for a hero, since showRoleTabs makes no tab
  // for an id below 1.
  return index >= 0 && static_cast<std::size_t>(index) < items.size() ? items[index]->tag() : 0;
}

// True locks the handlers that test the flag, false frees them. A handler that sets it must clear
// it on the paths that end at once; where a window or an alert follows, it stays set until onEnter
// or the alert's answer.
void PlayerPanel::setButtonEnabled(bool busy) { isButtonTouch_ = busy; }

// ---- Building.

void PlayerPanel::showFoundation() {
  const bool pad = onPadLayout();
  // This button and the power figure share one place under the hero. Both are made hidden, and
  // updateOther decides which of them shows once a hero is selected.
  fallOut_ =
      VxSimpleButton::spriteWithFile("images/ui/button/bt_fallout_1.png", "images/ui/button/bt_fallout_2.png",
                                     this, VX_SEL(PlayerPanel::doFallOut), kFallOutPriority);
  if (fallOut_) {
    fallOut_->setPosition(pad ? CGPoint{343, 50} : CGPoint{220.5f, 35});
    if (!pad) fallOut_->setScale(1.3f);
    fallOut_->setVisible(false);
    addChild(fallOut_, kSlotZ, kFallOutTag);
  }
  power_ = PowerSprite::node();
  if (power_) {
    power_->setPosition(pad ? CGPoint{343, 50} : CGPoint{215.5f, 35});
    power_->setVisible(false);
    addChild(power_, kSlotZ, kPowerTag);
  }
  // Opaque: it stands over the slots, the figure and the bag, which would
  // show through its rows.
  msgMgr_ =
      gameui::MessageBox::create(CGPoint{10, 15}, _vxColor4B{128, 128, 128, 200}, _vxColor4B{0, 0, 0, 255});
  if (msgMgr_) {
    msgMgr_->setAdjustWidth(pad ? 30 : 15);
    if (!pad) msgMgr_->setScale(0.5f);
    msgMgr_->setVisible(false);
    addChild(msgMgr_, kTooltipZ);
  }
}

void PlayerPanel::showPackageBackground() {
  Ref<VxSprite> back = VxSprite::spriteWithFile("images/ui/panel/character_panel/bg-package.png");
  if (!back) return;
  const float h = contentSize().height;
  back->setAnchorPoint(CGPoint{1, 1});
  if (onPadLayout()) {
    back->setPosition(CGPoint{848, h - 66});
  } else {
    back->setPosition(CGPoint{522, h - 29});
    // Stretched to 275 points high whatever the picture's own height: one of 550 gets 0.5. The
    // test avoids a division by zero for an empty picture. The width has its own factor, so the
    // proportions are not kept.
    if (back->contentSize().height > 0) back->setScaleY(275 / back->contentSize().height);
    back->setScaleX(1.23f);
  }
  addChild(back, kBackgroundZ);
  packageBack_ = back;
}

void PlayerPanel::showCharacterBackground() {
  Ref<VxSprite> back = VxSprite::spriteWithFile("images/ui/panel/character_panel/bg-character.png");
  if (!back) return;
  const float h = contentSize().height;
  back->setAnchorPoint(CGPoint{0, 1});
  if (onPadLayout()) {
    back->setPosition(CGPoint{127, h - 66});
  } else {
    back->setPosition(CGPoint{107.5f, h - 29});
    // One factor for both directions, unlike the bag's background, so the plate keeps its
    // proportions.
    if (back->contentSize().height > 0) back->setScale(275 / back->contentSize().height);
  }
  addChild(back, kBackgroundZ);
  characterBack_ = back;
}

void PlayerPanel::centreFrameOnParts() {
  std::vector<CGRect> parts;
  // Runs after the parts are built, since it measures them. A missing or empty picture is left
  // out, as its box would pull the frame's middle aside.
  for (VxNode* part : {static_cast<VxNode*>(characterBack_.get()), static_cast<VxNode*>(packageBack_.get()),
                       static_cast<VxNode*>(power_.get())}) {
    if (part && part->contentSize().width > 0 && part->contentSize().height > 0)
      parts.push_back(part->boundingBox());
  }
  // The tabs come with the hero data, after entry: their column, as wide as
  // a tab's picture, hangs from the figure's pane's top.
  if (Ref<VxSprite> tab = VxSprite::spriteWithFile("images/ui/panel/t26.png")) {
    const CGSize size = tab->contentSize();
    if (characterBack_ && size.width > 0 && size.height > 0) {
      const CGRect pane = characterBack_->boundingBox();
      // Stands in for the tabs still to come. With a picture of 60 by 60 and a pane whose top is
      // at 500, the box starts at x 79.45 - 30 = 49.45 and y 500 - 60 = 440.
      parts.push_back(
          CGRect{CGPoint{kPadTabsX - size.width / 2, pane.origin.y + pane.size.height - size.height}, size});
    }
  }
  heroesCentreFrameOnParts(*this, parts, kFrameButtonClear);
}

void PlayerPanel::showFunctionBnts() {
  const bool pad = onPadLayout();
  weaponButton_ = FunctionButton::makeWeapon();
  if (weaponButton_) {
    weaponButton_->setTarget(this);
    weaponButton_->setCall(VX_SEL(PlayerPanel::doFunctionWeapon));
    // On a phone both stand within the figure plate's rim, side by side.
    weaponButton_->setPosition(pad ? CGPoint{230, 480} : CGPoint{159, 270});
    addChild(weaponButton_, kWeaponButtonZ, kWeaponButtonTag);
  }
  fateButton_ = FunctionButton::makeFate();
  if (fateButton_) {
    fateButton_->setTarget(this);
    fateButton_->setCall(VX_SEL(PlayerPanel::doFunctionFate));
    fateButton_->setPosition(pad ? CGPoint{455, 480} : CGPoint{271.5f, 270});
    addChild(fateButton_, kFunctionZ, kFateButtonTag);
  }
}

namespace {

void playerPanelAddFunction(PlayerPanel& panel, const std::string& images, VxSimpleButton::Call call,
                            int tag) {
  Ref<VxSimpleButton> button =
      VxSimpleButton::spriteWithFile(images + "_1.png", images + "_2.png", &panel, call);
  if (!button) return;
  // placeFunctions counts on this factor when it works out the tallest button's half height, so
  // the two have to change together.
  if (!gameui::onPad()) button->setScale(1.27f);
  panel.addChild(button, PlayerPanel::kFunctionZ, tag);
}

}  // namespace

void PlayerPanel::showFunctions_1() {
  // The whole range of tags goes first, here as in showFunctions_2, so that switching modes or
  // calling this twice does not pile buttons on each other.
  for (int tag = kSynthesizeTag; tag <= 916; ++tag) removeChildByTag(tag, true);
  playerPanelAddFunction(*this, "images/ui/button/bt_synthesize", VX_SEL(PlayerPanel::doSynthesize),
                         kSynthesizeTag);
  playerPanelAddFunction(*this, "images/ui/button/bt_batch_sell", VX_SEL(PlayerPanel::doBatchSell),
                         kBatchSellTag);
  placeFunctions(kSynthesizeTag, kBatchSellTag);
}

void PlayerPanel::showFunctions_2() {
  for (int tag = kSynthesizeTag; tag <= 916; ++tag) removeChildByTag(tag, true);
  playerPanelAddFunction(*this, "images/ui/button/bt_return", VX_SEL(PlayerPanel::doCanelBatchModel),
                         kReturnTag);
  playerPanelAddFunction(*this, "images/ui/button/bt_sell_select", VX_SEL(PlayerPanel::doConfirmBatchModel),
                         kSellSelectedTag);
  placeFunctions(kReturnTag, kSellSelectedTag);
}

void PlayerPanel::placeFunctions(int leftTag, int rightTag) {
  VxSimpleButton* left = functionButton(leftTag);
  VxSimpleButton* right = functionButton(rightTag);
  if (!left || !right) return;
  const bool pad = onPadLayout();
  const float w = contentSize().width;
  // Without the frame: where they stood beside each other before.
  left->setPosition(pad ? CGPoint{w - 235, 50} : CGPoint{w - 177.5f, 35});
  right->setPosition(pad ? CGPoint{w - 95, 50} : CGPoint{w - 89.5f, 35});
  if (!packageBack_) return;
  // Wholly inside the frame, under the grid: the room the two leave spread
  // evenly before, between and after them; their middles on one line that
  // keeps the taller of either mode (the synthesis button) above the frame's
  // lower edge.
  const CGRect frame = packageBack_->boundingBox();
  // The boxes include the phone's scaling, so the widths are those drawn.
  const CGRect l = left->boundingBox();
  const CGRect r = right->boundingBox();
  // With a frame 280 wide and two buttons of 80, the gap is (280 - 160) / 3 = 40, which puts their
  // middles 80 and 200 from the frame's left edge. Buttons wider than the frame together get a gap
  // of 0 and not a negative one.
  const float gap = std::max(frame.size.width - l.size.width - r.size.width, 0.0f) / 3;
  // Gives 24 on the pad and 15.24 on the phone. It is fixed, not measured, so that the line stays
  // at one height when the modes change.
  const float halfTallest = (pad ? 48.0f : 24.0f * 1.27f) / 2;
  const float y = std::max(pad ? 50.0f : 35.0f, frame.origin.y + 4 + halfTallest);
  left->setPosition(CGPoint{frame.origin.x + gap + l.size.width / 2, y});
  right->setPosition(CGPoint{frame.origin.x + frame.size.width - gap - r.size.width / 2, y});
}

VxSimpleButton* PlayerPanel::functionButton(int tag) const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(tag));
}

void PlayerPanel::showEquipmentTabs() {
  const bool pad = onPadLayout();
  for (std::int32_t part = 1; part <= 6; ++part) {
    // A slot already there is kept. Slot tags count from kFirstSlotTag + 1, because parts start at
    // 1, while caption tags start at kFirstCaptionTag itself.
    if (getChildByTag(kFirstSlotTag + part)) continue;
    Ref<EquipmentTray> tray = EquipmentTray::node();
    if (!tray) continue;
    tray->setPart(part);
    if (!pad) tray->setScale(kPhoneSlotScale);
    tray->setPosition(equipmentSlotPosition(part));
    addChild(tray, kSlotZ, kFirstSlotTag + part);
  }
}

EquipmentTray* PlayerPanel::equipmentTray(std::int32_t part) const {
  return dynamic_cast<EquipmentTray*>(getChildByTag(kFirstSlotTag + part));
}

void PlayerPanel::showLabels() {
  const bool pad = onPadLayout();
  for (int i = 0; i < 6; ++i) {
    if (getChildByTag(kFirstCaptionTag + i)) continue;
    // Made empty, because no hero is selected yet; updateCharacterInfo finds the labels by tag and
    // fills them.
    Ref<VxLabelTTF> label = VxLabelTTF::labelWithString("", kPanelFont, pad ? 16 : 9);
    if (!label) continue;
    label->setColor(kCaptionColour);
    // Makes the places in the tables the texts' lower left corners, so a longer text grows to the
    // right and the columns stay aligned.
    label->setAnchorPoint(CGPoint{0, 0});
    label->setVerticalAlignment(1);
    label->setHorizontalAlignment(0);
    label->setPosition(pad ? kPadCaptions[i] : kPhoneCaptions[i]);
    addChild(label, kCaptionZ, kFirstCaptionTag + i);
  }
}

VxLabelTTF* PlayerPanel::caption(int index) const {
  return dynamic_cast<VxLabelTTF*>(getChildByTag(kFirstCaptionTag + index));
}

VxLabelTTF* PlayerPanel::capacityLabel() const {
  return dynamic_cast<VxLabelTTF*>(getChildByTag(kCapacityTag));
}

void PlayerPanel::showPackage() {
  const bool pad = onPadLayout();
  if (!bag_) {
    bag_ = ItemManager::create(pad ? CGSize{276, 368} : CGSize{138, 184});
    if (bag_) {
      bag_->setPosition(pad ? CGPoint{567, 104} : CGPoint{363.5f, 56});
      addChild(bag_, kSlotZ);
    }
  }
  if (!sizer_) {
    sizer_ = ItemSizer::node();
    if (sizer_) {
      sizer_->setAnchorPoint(CGPoint{1, 0.5f});
      sizer_->setPosition(pad ? CGPoint{840, 524} : CGPoint{506, 270});
      addChild(sizer_, kTopZ);
      sizer_->setTarget(this);
      sizer_->setCall(VX_SEL(PlayerPanel::updatePackage));
      sizer_->setSelectIndex(1);
    }
  }
}

// ---- The hero shown.

void PlayerPanel::doSelectRole(platform::Object* sender) {
  // Ignores a tab while another handler is at work or its window or alert is open, so roleId_ does
  // not change under it.
  if (isButtonTouch_) return;
  auto* tab = dynamic_cast<VxNode*>(sender);
  if (!tab) return;
  setButtonEnabled(true);
  // Stored before the parts are filled; the weapon and fate handlers and the power notification
  // later read the hero from here.
  roleId_ = tab->tag();
  showCharacter(roleId_);
  setButtonEnabled(false);
}

// Refills the parts that depend on the hero. Without a helper the figure still changes, the slots
// get an empty value and the power shows 0, while the weapon text and the captions stay as they
// were.
void PlayerPanel::showCharacter(std::int32_t rid) {
  updateCharacterImage(rid);
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) {
    if (fateButton_) {
      fateButton_->setInfo(
          gameui::localizedFormat("player_fate", {static_cast<long long>(helper->getFateExperience(rid))}));
    }
  }
  updateWeaponFunctions(rid);
  updateCharacterInfo(rid);
  updateOther(rid);
  updateEquipments(rid);
}

void PlayerPanel::updateCharacterImage(std::int32_t rid) {
  // Removed before the new figure is made, so a hero whose picture cannot be made leaves the place
  // empty instead of showing the previous one.
  removeChildByTag(kFigureTag, true);
  Ref<gameui::RoleImageViewerContent> figure = gameui::RoleImageViewerContent::create(rid);
  if (!figure) return;
  // The position is the point under the figure's feet, so shrinking it below lowers the head and
  // leaves the feet where they are.
  figure->setAnchorPoint(CGPoint{0.5f, 0});
  const bool pad = onPadLayout();
  const CGPoint at = pad ? CGPoint{343, 135} : CGPoint{215.5f, 87.5f};
  figure->setPosition(at);
  // A picture taller than the room above its feet is shrunk to it: under
  // the plate's top and under the weapon and fate buttons, so that the head
  // shows whole (the phone's pictures stand taller than its plate).
  if (VxSprite* picture = figure->viewer()) {
    const float height = picture->contentSize().height * picture->scaleY();
    float top = contentSize().height - (pad ? 66.0f : 29.0f);
    for (FunctionButton* button : {weaponButton_.get(), fateButton_.get()}) {
      if (button) top = std::min(top, button->boundingBox().origin.y - kFigureUnderButtons);
    }
    const float room = top - at.y;
    // On the pad, with the buttons' lower edge at 450 and the plate's top higher, the room is 450
    // - 2 - 135 = 313; a picture 400 high is scaled by 313 / 400 = 0.7825. A smaller picture is
    // not enlarged, and a room of 0 or less leaves the scale alone.
    if (height > room && room > 0) figure->setScale(room / height);
  }
  addChild(figure, kFigureZ, kFigureTag);
}

void PlayerPanel::updateWeaponFunctions(std::int32_t rid) {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper || !weaponButton_) return;
  weaponButton_->setInfo(gameui::localizedFormat(
      "player_rank",
      {helper->getWeaponName(rid).value_or(""), static_cast<long long>(helper->getWeaponLevel(rid))}));
}

void PlayerPanel::updateCharacterInfo(std::int32_t rid) {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  const List texts = helper->getRoleCaption(rid);
  // A list shorter than six changes no caption at all, so texts of two heroes are not mixed.
  if (texts.size() >= 6) {
    for (int i = 0; i < 6; ++i) {
      if (VxLabelTTF* label = caption(i)) label->setString(playerPanelText(texts[i]));
    }
  }
  // A hero without attributes gets an empty dictionary, so the description does not keep the
  // previous hero's.
  if (rDescribetion_) rDescribetion_->showAttribute(helper->getRoleDescribetion(rid).value_or(Dict()));
}

void PlayerPanel::updateOther(std::int32_t rid) {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  // The role id decides: 9 still shows the power, 10 shows the button in its place. The power is
  // the helper's total, not a figure for this hero.
  if (rid <= 9) {
    if (power_) {
      power_->updatePower(helper ? helper->totalPower() : 0);
      power_->setVisible(true);
    }
    if (fallOut_) fallOut_->setVisible(false);
  } else {
    if (fallOut_) fallOut_->setVisible(true);
    if (power_) power_->setVisible(false);
  }
  // Comes last because it overrides the choice above. While the function is locked, a hero with an
  // id over 9 has neither the button nor the power in that place.
  if (fallOut_ && !GameConfigure::shared().checkPlayerFunction(kRecruitFunction)) fallOut_->setVisible(false);
}

void PlayerPanel::updateEquipments(std::int32_t rid) {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  for (std::int32_t part = 1; part <= 6; ++part) {
    if (EquipmentTray* tray = equipmentTray(part)) {
      // Slots count from 1 and the helper's equipment from 0, so slot 4 asks for index 3. The tray
      // is updated for an empty slot too, which takes the previous hero's item out of it.
      tray->updateWithDictionary(rid, helper ? helper->getEquipForRole(rid, part - 1) : Value());
    }
  }
}

void PlayerPanel::updaterRoleMessage(const platform::Notification& /*note*/) {
  // The power can change before a tab has been selected; there is no hero to refresh then.
  if (roleId_ == 0) return;
  updateOther(roleId_);
  updateCharacterInfo(roleId_);
}

// ---- Bag.

std::int32_t PlayerPanel::filterIndex() const { return sizer_ ? sizer_->selectIndex() : 1; }

void PlayerPanel::updatePackage(std::int32_t index) {
  if (isButtonTouch_) return;
  // The filter counts from 1 and the bag's types from 0: filter 3 becomes type 2, and an index
  // outside 1 to 6 falls back to type 0.
  if (bag_) bag_->updateContainerWithType(index >= 1 && index <= 6 ? index - 1 : 0);
  showFunctions_1();
  if (sizer_) {
    sizer_->setTarget(this);
    sizer_->setCall(VX_SEL(PlayerPanel::updatePackage));
  }
  updatePackageAmount();
}

void PlayerPanel::updatePackageAmount() {
  if (!sizer_) return;
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper) return;
  const std::string text = gameui::localizedFormat(
      "player_capacity", {static_cast<long long>(helper->getPackageAmount(filterIndex())),
                          static_cast<long long>(helper->getTotalPackageAmount())});
  // A bag with no entry free (or more taken than it holds, as a record
  // filled before its VIP level fell) says so in red: it takes nothing more.
  const bool full = helper->getPackageAmount() >= helper->getTotalPackageAmount();
  const _vxColor3B colour = full ? kFullBagColour : _vxColor3B{255, 255, 255};
  // The first call makes the label and later ones reuse it, so the colour has to be set both ways:
  // a bag emptied after being full must turn white again.
  if (VxLabelTTF* label = capacityLabel()) {
    label->setString(text);
    label->setColor(colour);
    return;
  }
  const bool pad = onPadLayout();
  Ref<VxLabelTTF> label = VxLabelTTF::labelWithString(text, kPanelFont, pad ? 16 : 9);
  if (!label) return;
  label->setAnchorPoint(CGPoint{0, 0.5f});
  label->setPosition(pad ? CGPoint{570, 524} : CGPoint{361, 270});
  label->setColor(colour);
  addChild(label, kSlotZ, kCapacityTag);
}

void PlayerPanel::requestShowItemTrayDescribe(const platform::Notification& note) {
  requestShowItemTrayDescribe(platform::intValue(platform::get(note.value, "id")),
                              platform::intValue(platform::get(note.value, "type")));
}

void PlayerPanel::requestShowItemTrayDescribe(std::int32_t id, std::int32_t type) {
  // At most one pop-up is open: the old one goes first, which keeps the tag unique for touchBegan.
  removeChildByTag(kDescribetionTag, true);
  Ref<ItemDescribetion> popup = ItemDescribetion::showDescribetion(id, type);
  if (!popup) return;
  addChild(popup, kTopZ, kDescribetionTag);  // builds its content, which sets its size
  // Beside the tapped cell: its right edge on the cell column's left edge,
  // its middle on the cell row's lower edge. The grid is the bag's own.
  const float cell = onPadLayout() ? kPadCell : kPhoneCell;
  const CGPoint origin = bag_ ? bag_->position() : CGPoint{0, 0};
  const CGSize size = popup->contentSize();
  // panelPos_ is the last touch that touchBegan recorded, rounded down to its cell. On the pad,
  // with the bag at (567, 104), a touch at (700, 300) is in column 1 and row 2, counted from 0, so
  // the corner is (659, 288); a pop-up of 200 by 180 then stands at (459, 198).
  popup->setPosition(
      CGPoint{origin.x + cell * std::trunc((panelPos_.x - origin.x) / cell) - size.width,
              origin.y + cell * std::trunc((panelPos_.y - origin.y) / cell) - size.height / 2});
  // Not part-way across the weapon and fate buttons: a pop-up reaching into
  // them from below stops under them, so that no caption shows half hidden.
  for (FunctionButton* button : {weaponButton_.get(), fateButton_.get()}) {
    if (!button || !button->visible()) continue;
    const CGSize own = button->contentSize();
    // Goes through world space to get the button's corners in the panel's coordinates, the same as
    // the pop-up's box.
    const CGPoint low = convertToNodeSpace(button->convertToWorldSpace(CGPoint{0, 0}));
    const CGPoint high = convertToNodeSpace(button->convertToWorldSpace(CGPoint{own.width, own.height}));
    const CGRect box = popup->boundingBox();
    const bool across = box.origin.x < high.x && low.x < box.origin.x + box.size.width;
    const float top = box.origin.y + box.size.height;
    // Moves the pop-up only if it crosses the button's lower edge. With that edge at 450 and a
    // pop-up from 300 to 480, it goes down by 30. One lying wholly above the edge is left alone.
    if (across && top > low.y && box.origin.y < low.y) {
      popup->setPosition(CGPoint{popup->position().x, popup->position().y - (top - low.y)});
    }
  }
  // Comes last, as the shift above can push the pop-up past the window's lower edge.
  popup->keepInsideWindow();
}

// ---- Buttons.

void PlayerPanel::doSynthesize(platform::Object* /*sender*/) {
  if (isButtonTouch_) return;
  setButtonEnabled(true);
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (helper && helper->isReady() && !helper->isChecking()) {
    if (gameui::Window* host = gameui::Window::shared()) host->showWindow(kSynthesizeWindowType);
    // Returns with the flag still set, so further taps are ignored while the other window opens;
    // onEnter clears it.
    return;
  }
  setButtonEnabled(false);
}

void PlayerPanel::doBatchSell(platform::Object* /*sender*/) {
  if (isButtonTouch_) return;
  setButtonEnabled(true);
  // Choices left from an earlier round are dropped before the mode opens, so they cannot be sold
  // with the new ones.
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) helper->cleanupBatchData();
  if (bag_) bag_->openMarketModel(true);
  showFunctions_2();
  setButtonEnabled(false);
}

void PlayerPanel::doCanelBatchModel(platform::Object* /*sender*/) {
  // The choice is kept twice, as data in the helper and as marks in the bag, and both have to be
  // cleared.
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) helper->cleanupBatchData();
  if (bag_) {
    bag_->freeSelect();
    bag_->openMarketModel(false);
  }
  showFunctions_1();
}

void PlayerPanel::doConfirmBatchModel(platform::Object* /*sender*/) {
  if (isButtonTouch_) return;
  setButtonEnabled(true);
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  // A missing helper counts as nothing chosen and leads to the same alert.
  const std::int32_t count = helper ? helper->checkBatchSell() : 0;
  gameui::AlertManager* alerts = gameui::AlertManager::shared();
  if (count < 1) {
    // Both answers lead to doCanelBatchs, because with nothing chosen there is nothing to confirm.
    // The busy flag stays set while the alert is open, and that call releases it.
    alerts->showMessage(gameui::localizedText("player_select"), this, VX_SEL(PlayerPanel::doCanelBatchs),
                        VX_SEL(PlayerPanel::doCanelBatchs));
    return;
  }
  alerts->showMessage(gameui::localizedFormat("player_select_sure", {static_cast<long long>(count)}), this,
                      VX_SEL(PlayerPanel::batckSellItems), VX_SEL(PlayerPanel::doCanelBatchs));
}

// Drops the choice and frees the buttons but leaves the selling mode on, so the player can choose
// again; doCanelBatchModel is what ends the mode.
void PlayerPanel::doCanelBatchs() {
  if (PlayerDataHelper* helper = PlayerDataHelper::shared()) helper->cleanupBatchData();
  if (bag_) bag_->freeSelect();
  setButtonEnabled(false);
}

void PlayerPanel::doFallOut(platform::Object* /*sender*/) {
  if (isButtonTouch_) return;
  setButtonEnabled(true);
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (helper && helper->isReady()) memberForLeave();
  setButtonEnabled(false);
}

namespace {

// The weapon and fate buttons: the window of an unlocked function, else the
// "player_no_open" alert.
bool playerPanelOpenFunction(PlayerPanel& panel, std::int64_t function, int window) {
  // The result tells the caller what to do with its busy flag: after false it is released at once,
  // after true it stays set for the window being opened.
  if (!GameConfigure::shared().checkPlayerFunction(function)) {
    gameui::AlertManager::shared()->showMessage(gameui::localizedText("player_no_open"), &panel, {}, {},
                                                &panel);
    return false;
  }
  if (gameui::Window* host = gameui::Window::shared()) host->showWindow(window);
  return true;
}

}  // namespace

void PlayerPanel::doFunctionWeapon(platform::Object* /*sender*/) {
  if (isButtonTouch_) return;
  setButtonEnabled(true);
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper || !helper->isReady()) {
    setButtonEnabled(false);
    return;
  }
  // The hero is handed over before the window is shown, so that it is known when the window builds
  // itself. A locked function gets the alert and leaves the weapon window's hero unchanged.
  if (GameConfigure::shared().checkPlayerFunction(kWeaponFunction)) Weapon::setRoleID(roleId_);
  if (!playerPanelOpenFunction(*this, kWeaponFunction, kWeaponWindowType)) setButtonEnabled(false);
}

void PlayerPanel::doFunctionFate(platform::Object* /*sender*/) {
  if (isButtonTouch_) return;
  setButtonEnabled(true);
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  if (!helper || !helper->isReady()) {
    setButtonEnabled(false);
    return;
  }
  // As with the weapon, the hero is set before the window opens and only when the function is
  // unlocked.
  if (GameConfigure::shared().checkPlayerFunction(kFateFunction)) GuanXing::setRoleID(roleId_);
  if (!playerPanelOpenFunction(*this, kFateFunction, kFateWindowType)) setButtonEnabled(false);
}

void PlayerPanel::doExitPanel(platform::Object* /*sender*/) { closeWindow(); }

void PlayerPanel::closeWindow() {
  PlayerDataHelper* helper = PlayerDataHelper::shared();
  // A close is ignored, not put off, while the data is loading or a check is running; the player
  // has to tap again afterwards.
  if (!helper || !helper->isReady() || helper->isChecking()) return;
  if (gameui::Window* host = gameui::Window::shared()) host->removeWindow(kWindowType);
}

// ---- Touches.

void PlayerPanel::touchBegan(VxTouch* touch) {
  if (!touch) return;
  // Recorded before the branches below, so that requestShowItemTrayDescribe finds the place even
  // when the touch belongs to the bag.
  panelPos_ = convertTouchToNodeSpace(touch);
  if (msgMgr_ && msgMgr_->visible()) msgMgr_->setVisible(false);
  if (isInLayerWithTouch(panelPos_)) {
    if (rDescribetion_) {
      // A touch on the figure switches the description on and off, and the return after it leaves
      // an open item pop-up alone.
      if (rDescribetion_->visible()) {
        rDescribetion_->doExit();
      } else {
        rDescribetion_->doEnter();
      }
    }
    return;
  }
  // A touch on the pop-up itself is its buttons' or its reading.
  if (VxNode* popup = getChildByTag(kDescribetionTag)) {
    // In the pop-up's own coordinates its area starts at 0, so its size is enough for the test.
    // The edges count as inside, and a touch elsewhere closes it.
    const CGPoint p = popup->convertTouchToNodeSpace(touch);
    const CGSize size = popup->contentSize();
    if (!(p.x >= 0 && p.y >= 0 && p.x <= size.width && p.y <= size.height))
      removeChildByTag(kDescribetionTag, true);
  }
}
