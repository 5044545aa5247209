/*
 * Builds and lays out the cluster in the screen's upper-right corner and answers its taps.
 * updateStatus picks what shows from the current map type, and the show methods make, hide or
 * rebuild the pieces. The simple buttons are children of the layer and are kept once made; the map
 * and back items live in a stock menu and are rebuilt on each showing. getBtnPosition is the one
 * source of places, worked out from the map picture's size and the HUD's two shown flags, so
 * changeUI and changeMapBtn slide pieces correctly only after those flags have changed. Taps open
 * a window or leave the map through the world's hooks.
 */
#include "hud/UpperRightMenu.h"

#include <algorithm>

#include "app/GameStart.h"
#include "data/GameConfigure.h"
#include "engine/actions/VxMoveBy.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxScaleTo.h"
#include "engine/input/VxMenu.h"
#include "engine/input/VxMenuItemSprite.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "engine/render/VxTexture2D.h"
#include "engine/render/VxTextureCache.h"
#include "hud/GameUI.h"
#include "ui/GameHooks.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/Game.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/WorldHooks.h"
#include "world/WorldMap.h"

namespace {

bool upperMenuOnChapter() { return GameConfigure::shared().isPlayerOnChapter(); }

bool upperMenuDailyOpen() {
  return GameConfigure::shared().checkPlayerFunction(UpperRightMenu::kDailyFunction);
}

bool upperMenuCashCowOpen() { return gameworld::askHook(gameworld::worldHooks().isCashCowOpen, false); }

bool upperMenuWindowOpen() {
  gameui::Window* window = gameui::Window::existing();
  return window && window->isHasWindow();
}

void upperMenuClick() { gameui::gameHooks().playClick(); }

// The scale a button of the menu is made with on the device.
float upperMenuButtonScale() { return gameui::onPad() ? 1.0f : UpperRightMenu::kPhoneButtonScale; }

// A null normal image means the tag has no looks; makeButton then makes no button.
struct UpperMenuButtonLooks {
  const char* normal = nullptr;
  const char* selected = nullptr;
  VxSimpleButton::Call call;
};

// The looks and action of buttons 17 to 21 (tag 18 has none); no looks for
// other tags.
UpperMenuButtonLooks upperMenuLooks(int tag) {
  switch (tag) {
    case UpperRightMenu::kTaskTag:
      return {UpperRightMenu::kTaskImage, UpperRightMenu::kTaskSelectedImage,
              VX_SEL(UpperRightMenu::doShowTask)};
    case UpperRightMenu::kDailyTag:
      return {UpperRightMenu::kDailyImage, UpperRightMenu::kDailySelectedImage,
              VX_SEL(UpperRightMenu::doShowDaily)};
    case UpperRightMenu::kActTag:
      return {UpperRightMenu::kActImage, UpperRightMenu::kActSelectedImage,
              VX_SEL(UpperRightMenu::doShowAct)};
    case UpperRightMenu::kRewardTag:
      return {UpperRightMenu::kRewardImage, UpperRightMenu::kRewardSelectedImage,
              VX_SEL(UpperRightMenu::doShowReward)};
    default:
      return {};
  }
}

// The map name on a look of an item: shadowed, centred on the picture and
// shifted by `shift` points.
void addUpperMenuNameLabel(VxNode* picture, const std::string& name, float fontSize, CGPoint shift) {
  // A map without a name leaves the picture bare.
  if (!picture || name.empty()) return;
  Ref<VxLabelFX> label =
      VxLabelFX::labelWithString(name, UpperRightMenu::kNameFont, fontSize, CGSize{-1.5f, -1.5f}, 1.0f,
                                 _vxColor4B{160, 100, 20, 128}, _vxColor4B{230, 180, 60, 255});
  if (!label) return;
  const CGSize size = picture->contentSize();
  // The label is a child of the picture, so the place is in the picture's own points and the text
  // grows with the pressed look. On a picture of 100 by 80, a shift of -13, 5 puts the label at
  // 37, 45.
  label->setPosition(CGPoint{size.width / 2 + shift.x, size.height / 2 + shift.y});
  picture->addChild(label, 1, UpperRightMenu::kNameLabelTag);
}

}  // namespace

// ---- Entering.

bool UpperRightMenu::init() {
  if (!VxLayer::init()) return false;
  readMapNameRect();
  return true;
}

void UpperRightMenu::onEnter() {
  VxLayer::onEnter();
  // Measured again on each entry, because getBtnPosition counts the row's places from this size.
  readMapNameRect();
  ensureItemMenu();
}

void UpperRightMenu::readMapNameRect() {
  Ref<VxTexture2D> texture = VxTextureCache::sharedTextureCache()->addImage(kMapImage);
  if (!texture) {
    // Without the picture the size is zero, and the row is then counted from the screen's right
    // edge itself.
    mapNameRect_ = CGSize{0, 0};
    return;
  }
  const CGSize pixels = texture->contentSizeInPixels();
  // Turns pixels into window points: a picture 200 pixels wide counts as 200 points on a pad and
  // 100 on a phone.
  const float half = gameui::onPad() ? 1.0f : 0.5f;
  mapNameRect_ = CGSize{pixels.width * half, pixels.height * half};
}

// Made on first need and then reused, so a show method may run before onEnter. The menu covers the
// window with its lower-left corner at the origin, which lets the items use the same coordinates
// as the layer's buttons.
VxMenu* UpperRightMenu::ensureItemMenu() {
  if (menu_) return menu_;
  Ref<VxMenu> menu = VxMenu::node();
  if (!menu) return nullptr;
  menu->setContentSize(gameui::windowSize());
  menu->setIgnoreAnchorPointForPosition(true);
  menu->setPosition(CGPoint{0, 0});
  addChild(menu);
  menu_ = menu.get();
  return menu_;
}

// ---- Which buttons show.

void UpperRightMenu::updateStatus(std::int32_t mapType) {
  (void)mapType;
  // The argument is ignored; the type comes from MapManager, which must already know the new map
  // when this is called. Pieces keep their state between calls, so each case has to set every one
  // of them, hidden ones included.
  switch (MapManager::shared()->mapType()) {
    case 1:
      showTaskBtn(true);
      showDailyBtn(true);
      showBackBtn(false);
      showActBtn(true);
      showShowMapBtn(true);
      showRewardBtn(true);
      showCashBtn(true);
      break;
    case 2:
      showMapName(false);
      showTaskBtn(false);
      showDailyBtn(false);
      showBackBtn(true);
      showActBtn(false);
      showShowMapBtn(false);
      showRewardBtn(false);
      showCashBtn(false);
      break;
    case 3:
      showMapName(false);
      showTaskBtn(true);
      showDailyBtn(false);
      showBackBtn(false);
      showActBtn(false);
      showShowMapBtn(false);
      showRewardBtn(false);
      showCashBtn(false);
      break;
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
      showMapName(false);
      showTaskBtn(false);
      showDailyBtn(false);
      showBackBtn(false);
      showActBtn(false);
      showShowMapBtn(false);
      showRewardBtn(false);
      showCashBtn(false);
      break;
    case 10:
      showTaskBtn(false);
      showDailyBtn(false);
      showBackBtn(true);
      showActBtn(false);
      showShowMapBtn(false);
      showRewardBtn(false);
      showCashBtn(false);
      break;
    // An unlisted type leaves the pieces as the previous map had them.
    default:
      break;
  }
  // Being on a chapter overrides the switch, so this has to come after it. On a type 1 map, for
  // example, the task button turned on above is hidden again and only the map item stays.
  if (upperMenuOnChapter()) {
    // The map name is the map item: one build shows both.
    showShowMapBtn(true);
    showTaskBtn(false);
    showDailyBtn(false);
    showBackBtn(false);
    showActBtn(false);
    showRewardBtn(false);
    showCashBtn(false);
  }
}

void UpperRightMenu::showMapName(bool show) { showShowMapBtn(show); }

// Hiding removes the item, and showing builds a new one, because the map's name is written into
// the item when makeItem runs. Keeping the old item would keep the old name.
void UpperRightMenu::showShowMapBtn(bool show) {
  VxMenu* menu = ensureItemMenu();
  if (!menu) return;
  while (menu->getChildByTag(kMapTag)) menu->removeChildByTag(kMapTag, true);
  if (!show) return;
  Ref<VxMenuItemSprite> made = makeItem(kMapImage, kMapTag);
  if (!made) return;
  menu->addChild(made, kMapItemZ, kMapTag);
}

void UpperRightMenu::showBackBtn(bool show) {
  VxMenu* menu = ensureItemMenu();
  if (!menu) return;
  if (!show) {
    // Hiding only makes the item invisible; the next showing replaces it with one that carries the
    // current map's name.
    if (VxNode* back = menu->getChildByTag(kBackTag)) back->setVisible(false);
    return;
  }
  while (menu->getChildByTag(kBackTag)) menu->removeChildByTag(kBackTag, true);
  Ref<VxMenuItemSprite> made = makeItem(kBackImage, kBackTag);
  if (!made) return;
  menu->addChild(made, kBackItemZ, kBackTag);
}

Ref<VxMenuItemSprite> UpperRightMenu::makeItem(const char* image, int tag) {
  Ref<VxSprite> picture = VxSprite::spriteWithFile(image);
  // A second sprite of the same image, since a node can have only one parent and each look needs
  // its own.
  Ref<VxSprite> pressedPicture = VxSprite::spriteWithFile(image);
  if (!picture || !pressedPicture) return nullptr;
  const bool pad = gameui::onPad();
  const bool mapItem = tag == kMapTag;
  const std::string name = MapManager::shared()->getMapName();
  // Font size and shift are in the picture's points, before the phone scale that the whole item
  // gets further down.
  const float fontSize = mapItem ? (pad ? 18.0f : 19.0f) : (pad ? 21.0f : 19.0f);
  const CGPoint shift = mapItem ? (pad ? CGPoint{-13, 5} : CGPoint{-7.75f, 2.5f})
                                : (pad ? CGPoint{-5, 5} : CGPoint{-2.5f, 2.5f});

  // The normal look: the picture in an empty box a tenth larger, so that the
  // pressed look (the picture grown by a tenth) takes the same room.
  const CGSize size = picture->contentSize();
  Ref<VxNode> box = VxNode::node();
  box->setContentSize(CGSize{size.width * 1.1f, size.height * 1.1f});
  picture->setAnchorPoint(CGPoint{0, 0});
  // With the anchor in the corner, a twentieth of the size on each side centres the picture: one
  // of 100 by 40 sits at 5, 2 in a box of 110 by 44.
  picture->setPosition(CGPoint{size.width * 0.05f, size.height * 0.05f});
  box->addChild(picture);
  addUpperMenuNameLabel(picture.get(), name, fontSize, shift);

  pressedPicture->setScale(1.1f);
  addUpperMenuNameLabel(pressedPicture.get(), name, fontSize, shift);

  Ref<VxMenuItemSprite> made = VxMenuItemSprite::itemWithNormalSprite(
      box, pressedPicture, this, VX_SEL(UpperRightMenu::menuCallbackBack));
  if (!made) return nullptr;
  if (!pad) made->setScale(kPhoneItemScale);
  const CGPoint slot = getBtnPosition(tag);
  const CGPoint offset = itemOffset(tag);
  made->setPosition(CGPoint{slot.x + offset.x, slot.y + offset.y});
  return made;
}

// A correction added to getBtnPosition for the back item on both devices and for the map item on a
// phone. makeItem and changeMapBtn must both add it, or an item would end its slide beside the
// place it was built at.
CGPoint UpperRightMenu::itemOffset(int tag) const {
  if (tag == kBackTag || (tag == kMapTag && !gameui::onPad())) return CGPoint{-6.5f, -2};
  return CGPoint{0, 0};
}

void UpperRightMenu::showTaskBtn(bool show) { showButton(kTaskTag, show); }

void UpperRightMenu::showDailyBtn(bool show) {
  // While the daily function is locked the call does nothing, whether asked to show or to hide.
  if (!upperMenuDailyOpen()) return;
  showButton(kDailyTag, show);
}

void UpperRightMenu::showActBtn(bool show) { showButton(kActTag, show); }

void UpperRightMenu::showRewardBtn(bool show) {
  showButton(kRewardTag, show);
  // Comes after showButton because the count is written on the button, which may have been made
  // just now.
  if (show) updateMailCount();
}

void UpperRightMenu::showCashBtn(bool show) {
  // The cash cow has no button of its own in this menu: its window opens
  // from elsewhere, and the slot only keeps its room in the layout.
  (void)show;
}

// A button is made the first time it is shown and afterwards only switched visible or invisible.
// An existing button is not moved here; changeUI does that.
void UpperRightMenu::showButton(int tag, bool show) {
  if (VxSimpleButton* existing = button(tag)) {
    existing->setVisible(show);
    return;
  }
  if (!show) return;
  Ref<VxSimpleButton> made = makeButton(tag);
  if (!made) return;
  addChild(made, kButtonZ, tag);
  made->setPosition(getBtnPosition(tag));
}

Ref<VxSimpleButton> UpperRightMenu::makeButton(int tag) {
  const UpperMenuButtonLooks looks = upperMenuLooks(tag);
  if (!looks.normal) return nullptr;
  Ref<VxSimpleButton> made = VxSimpleButton::spriteWithFile(looks.normal, looks.selected, this, looks.call);
  if (!made) return nullptr;
  // The device's scale is set here, so every caller starts from a button of the right size.
  made->setScale(upperMenuButtonScale());
  return made;
}

VxSimpleButton* UpperRightMenu::button(int tag) const {
  if (tag < kTaskTag || tag > kCashTag) return nullptr;
  return dynamic_cast<VxSimpleButton*>(getChildByTag(tag));
}

VxMenuItemSprite* UpperRightMenu::item(int tag) const {
  // The items are children of the inner menu, not of the layer, so button() would not find them.
  if (!menu_ || (tag != kMapTag && tag != kBackTag)) return nullptr;
  return dynamic_cast<VxMenuItemSprite*>(menu_->getChildByTag(tag));
}

// ---- Unlocks and the badge.

void UpperRightMenu::unlockTask() {
  // Does nothing until the button has been made; one that is merely hidden still gets the call.
  if (VxSimpleButton* task = button(kTaskTag)) task->showSuggest();
}

void UpperRightMenu::unlockDailyFunction() {
  if (VxSimpleButton* daily = button(kDailyTag)) daily->showSuggest();
}

// Puts a fresh daily button in the row and lets it grow, while the act and reward buttons step
// left. It needs a visible act button; otherwise nothing changes, and showDailyBtn can make the
// button later.
void UpperRightMenu::unlockDaily() {
  VxSimpleButton* act = button(kActTag);
  if (!act || !act->visible()) return;
  // The neighbours make room once: when a daily button already stood there
  // they already stand clear of it.
  const bool hadDaily = getChildByTag(kDailyTag) != nullptr;
  while (getChildByTag(kDailyTag)) removeChildByTag(kDailyTag, true);
  Ref<VxSimpleButton> daily = makeButton(kDailyTag);
  if (!daily) return;
  addChild(daily, kButtonZ, kDailyTag);
  daily->setPosition(getBtnPosition(kDailyTag));
  daily->setScale(0);
  daily->runAction(VxScaleTo::actionWithDuration(kGrowTime, upperMenuButtonScale()));
  if (hadDaily) return;
  // The same step getBtnPosition adds once the daily function is open: on a pad the act button
  // goes from 40 to 130 points left of the map picture. A later changeUI therefore finds the
  // neighbours already in place.
  const float room = gameui::onPad() ? 90.0f : 45.0f;
  act->runAction(VxMoveBy::actionWithDuration(kMakeRoomTime, CGPoint{-room, 0}));
  if (VxSimpleButton* reward = button(kRewardTag)) {
    reward->runAction(VxMoveBy::actionWithDuration(kMakeRoomTime, CGPoint{-room, 0}));
  }
}

void UpperRightMenu::unlockCash() {
  if (upperMenuCashCowOpen() && MapManager::shared()->mapType() == 1) showCashBtn(true);
}

void UpperRightMenu::updateMailCount() {
  VxSimpleButton* reward = button(kRewardTag);
  // Without a reward button the count is dropped; showRewardBtn asks for it again when it shows
  // the button.
  if (!reward) return;
  reward->showCount(gameworld::askHook(gameworld::worldHooks().mailCountByType, 0, kRewardMailType));
}

// ---- Sliding.

void UpperRightMenu::changeUI() {
  for (int tag = kTaskTag; tag <= kCashTag; ++tag) {
    VxNode* node = getChildByTag(tag);
    if (!node) continue;
    // An earlier slide or a step aside from unlockDaily would pull against the new move. The new
    // target is an absolute place, so stopping halfway does no harm.
    node->stopAllActions();
    // A growth cut short ends at full size.
    if (tag == kDailyTag) node->setScale(upperMenuButtonScale());
    node->runAction(VxMoveTo::actionWithDuration(kSlideTime, getBtnPosition(tag)));
  }
}

// The counterpart of changeUI for the menu's items, which follow isShowOtherUI instead of
// isShowUI. An invisible back item is moved as well.
void UpperRightMenu::changeMapBtn() {
  for (const int tag : {kMapTag, kBackTag}) {
    VxMenuItemSprite* moved = item(tag);
    if (!moved) continue;
    moved->stopAllActions();
    const CGPoint slot = getBtnPosition(tag);
    const CGPoint offset = itemOffset(tag);
    moved->runAction(VxMoveTo::actionWithDuration(kSlideTime, CGPoint{slot.x + offset.x, slot.y + offset.y}));
  }
}

CGPoint UpperRightMenu::getBtnPosition(int tag) const {
  const bool pad = gameui::onPad();
  const CGSize win = gameui::windowSize();
  const float W = win.width;
  const float H = win.height;
  const float mw = mapNameRect_.width;
  const float mh = mapNameRect_.height;
  const GameUI* hud = GameUI::existing();
  // Without a HUD the places are those of the shown state.
  const bool shown = hud ? hud->isShowUI() : true;
  // Pad value, phone value.
  auto pick = [pad](float padValue, float phoneValue) { return pad ? padValue : phoneValue; };
  // y grows upwards, so the hidden row waits above the screen's top edge: 60 points on a pad, 26
  // on a phone. The task button leaves through the right edge instead.
  const float rowY = shown ? H - pick(50, 29) : H + pick(60, 26);
  switch (tag) {
    case kTaskTag:
      return CGPoint{shown ? W - pick(60, 30) : W + pick(60, 30), H - pick(250, 125)};
    case kDailyTag:
      return CGPoint{W - mw - pick(40, 38), rowY};
    case kActTag: {
      const bool daily = upperMenuDailyOpen();
      // The row runs leftwards from the map picture, and a locked daily button leaves no gap. On a
      // pad with W 1024 and mw 200, daily, act and reward stand at x 784, 694 and 604; while daily
      // is locked, act takes 784 and reward 694.
      return CGPoint{W - mw - pick(40 + (daily ? 90 : 0), 42 + (daily ? 45 : 0)), rowY};
    }
    case kRewardTag: {
      const bool daily = upperMenuDailyOpen();
      return CGPoint{W - mw - pick(40 + (daily ? 180 : 90), 46 + (daily ? 90 : 45)), rowY};
    }
    case kCashTag: {
      const bool open = upperMenuCashCowOpen();
      return CGPoint{W - mw - pick(40 + (open ? 270 : 90), 46 + (open ? 135 : 45)), rowY};
    }
    case kMapTag:
    case kBackTag: {
      const bool other = hud ? hud->isShowOtherUI() : true;
      if (other) return CGPoint{W - mw / 2, H - mh / 2};
      // Lifted by 60 points (a phone's 30), or past the screen's top when
      // that leaves part of the look in sight (the compass under the name):
      // the look's box, a tenth larger than the picture and scaled on a
      // phone, with the items' offset below their place and a point more.
      const float look = mh * 1.1f * (pad ? 1.0f : kPhoneItemScale);
      // On a pad with mh 100 the look is 110 high, so the lift is (100 + 110) / 2 + 3 = 108 and
      // the centre lands at H + 58. The lower edge is then at H + 3, or H + 1 with the back item's
      // offset. With mh 40 the sum is only 45 and the lift of 60 wins.
      return CGPoint{W - mw / 2, H - mh / 2 + std::max(pick(60, 30), (mh + look) / 2 + 3)};
    }
    default:
      return CGPoint{0, 0};
  }
}

// ---- Actions.

bool UpperRightMenu::actionAllowed() const {
  return !upperMenuWindowOpen() && !gameui::gameHooks().isArenaOpen();
}

void UpperRightMenu::openWindow(int type) { gameui::Window::shared()->showWindow(type); }

void UpperRightMenu::clickAndOpenIfShown(int type) {
  // The click sounds before the checks, so a refused tap is heard too. visible() is that of the
  // whole layer, not of the tapped button.
  upperMenuClick();
  if (!visible() || !actionAllowed()) return;
  openWindow(type);
}

void UpperRightMenu::doShowTask(platform::Object*) { clickAndOpenIfShown(kTaskWindow); }

void UpperRightMenu::doShowDaily(platform::Object*) { clickAndOpenIfShown(kDailyWindow); }

void UpperRightMenu::doShowAct(platform::Object* sender) {
  (void)sender;
  upperMenuClick();
  const GameUI* hud = GameUI::existing();
  // Asks the HUD whether this part is visible instead of the layer itself, so without a HUD the
  // tap is refused.
  if (!hud || !hud->checkPartVisible(GameUI::kPartUpperRight) || !actionAllowed()) return;
  openWindow(kActWindow);
}

void UpperRightMenu::doShowReward(platform::Object*) { clickAndOpenIfShown(kRewardWindow); }

void UpperRightMenu::doShowCash(platform::Object* sender) {
  (void)sender;
  if (!visible() || !actionAllowed() || !upperMenuCashCowOpen()) return;
  openWindow(kCashWindow);
}

// Handles the taps of the menu's items and tells them apart by the sender's tag, which the items
// receive in addChild. A sender that is not a node is ignored.
void UpperRightMenu::menuCallbackBack(platform::Object* sender) {
  upperMenuClick();
  if (!visible() || upperMenuWindowOpen() || gameui::gameHooks().isArenaOpen() || GameStart::isOpen()) return;
  const VxNode* node = dynamic_cast<const VxNode*>(sender);
  if (!node) return;
  gameworld::WorldHooks& hooks = gameworld::worldHooks();
  switch (node->tag()) {
    case kMapTag: {
      // On a chapter the item serves only to show the name, so tapping it opens nothing.
      if (upperMenuOnChapter()) return;
      const std::int32_t mapId = MapManager::shared()->mapId();
      if (!WorldMap::checkShowWorldMap(mapId, mapId)) return;
      if (RoleManager* roles = RoleManager::existing()) {
        // The player is halted before the world map opens, so that no walk or task goes on behind
        // it.
        if (RolePlayer* player = roles->player()) player->stopMoveAndTask();
      }
      WorldMap::show();
      return;
    }
    case kRunTaskTag:
      gameworld::callHook(hooks.executeTask);
      return;
    case kTaskTag:
      openWindow(kTaskWindow);
      return;
    case kDailyTag:
      openWindow(kDailyWindow);
      return;
    case kRewardTag:
      openWindow(kRewardWindow);
      return;
    case kBackTag: {
      // No leaving in the middle of mining or a fight.
      if (gameworld::askHook(hooks.isMining, false) || gameworld::askHook(hooks.isFighting, false)) return;
      if (MapManager::shared()->mapType() == 2) {
        // On a type 2 map an uncompleted kBackQuest, or a player for whom isPrepareMoveEnd holds,
        // keeps the player there. freeTaskStep is called only after both checks have passed, and
        // the way out below follows it.
        if (gameworld::askHook(hooks.isTaskUncompleted, false, kBackQuest)) return;
        RoleManager* roles = RoleManager::existing();
        RolePlayer* player = roles ? roles->player() : nullptr;
        if (player && player->isPrepareMoveEnd()) return;
        gameworld::callHook(hooks.freeTaskStep);
      }
      // Guild and abyss maps have exits of their own. When the hook is not set, control falls
      // through to the ordinary backToMap.
      if (MapManager::shared()->mapType() == kGuildMapType && hooks.quitUnion) {
        hooks.quitUnion();
        return;
      }
      if (MapManager::shared()->mapType() == kAbyssMapType && hooks.quitAbyss) {
        hooks.quitAbyss();
        return;
      }
      if (Game* game = Game::existing()) game->backToMap(nullptr, {});
      return;
    }
    default:
      return;
  }
}
