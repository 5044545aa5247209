/*
 * Builds the HUD's parts as tagged children of one shared layer and decides which of them show and
 * where they stand. displayUI adds and places the parts, updateStatus picks what the current map
 * type shows, and applyChapterRules adjusts that afterwards. Sliding runs through changeUI, with
 * targets from getPartPosition, which depend on showUI_. Visibility has two more layers:
 * setCovered hides the children under a full screen, and shadeParts hides those a window's frame
 * cuts, keeping in shaded_ what their owners want, so changes to a part's visibility should go
 * through showChild.
 */
#include "hud/GameUI.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "engine/actions/VxCallBlock.h"
#include "engine/actions/VxDelayTime.h"
#include "engine/actions/VxMoveTo.h"
#include "engine/actions/VxSequence.h"
#include "engine/input/VxLayerColor.h"
#include "engine/input/vxDrawnBox.h"
#include "engine/support/VxArray.h"
#include "hud/ChatStrip.h"
#include "hud/GameUIRoleHead.h"
#include "hud/MailColumn.h"
#include "hud/MainMenu.h"
#include "hud/UpperRightMenu.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "platform/foundation/Geometry.h"
#include "platform/foundation/WeakRef.h"
#include "ui/ScreenCover.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/WorldHooks.h"

namespace {

Ref<GameUI>& sharedHud() {
  // This strong reference keeps the HUD alive while it is on no scene, until stopAll gives it up.
  static Ref<GameUI> hud;
  return hud;
}

bool onChapter() { return GameConfigure::shared().isPlayerOnChapter(); }

std::vector<Ref<VxNode>> childList(const VxNode& node) {
  // The copy holds strong references, so callers can hide, show or remove children while they walk
  // it.
  std::vector<Ref<VxNode>> list;
  if (VxArray* children = node.children()) {
    list.reserve(children->count());
    for (std::uint32_t i = 0; i < children->count(); ++i) {
      list.emplace_back(static_cast<VxNode*>(children->objectAtIndex(i)));
    }
  }
  return list;
}

// A screen on the HUD root that covers the view itself.
bool holdsCover(const VxNode& node) {
  // Looks at direct children only, unlike holdsShade, which searches all the way down.
  for (const Ref<VxNode>& child : childList(node)) {
    if (dynamic_cast<gameui::ScreenCover*>(child.get())) return true;
  }
  return false;
}

// Whether one of `shades` cuts a box in world points: more than a tenth of
// it under the shade (less is the frame's edge over a picture's rim) and
// some of it past the shade's edge by more than a sliver (a box wholly under
// a frame is out of sight already; one nine tenths under still showed its
// rim beside the frame).
bool boxCut(const CGRect& box, const std::vector<CGRect>& shades) {
  constexpr float kSliver = 0.5f;
  const float area = box.size.width * box.size.height;
  if (area <= 0) return false;
  for (const CGRect& shade : shades) {
    const bool inside = box.origin.x >= shade.origin.x - kSliver &&
                        box.origin.y >= shade.origin.y - kSliver &&
                        box.origin.x + box.size.width <= shade.origin.x + shade.size.width + kSliver &&
                        box.origin.y + box.size.height <= shade.origin.y + shade.size.height + kSliver;
    // For a box of 100 by 40 the threshold is 400: a shade over its last 30 points overlaps 1200
    // and cuts it, while one over its last 5 overlaps 200 and does not.
    if (platform::overlapArea(box, shade) > 0.1f * area && !inside) return true;
  }
  return false;
}

// The node's content box in world points.
CGRect worldBox(VxNode& node) {
  return platform::affineApply(CGRect{CGPointZero, node.contentSize()}, node.nodeToWorldTransform());
}

// Whether something shown under `node` (the node itself shown or not) is
// cut by one of `shades`: a button's box (its words are in its picture, and
// half of one reads as another word) or what a node draws.
bool partCut(VxNode& node, const std::vector<CGRect>& shades) {
  if (dynamic_cast<VxSimpleButton*>(&node) && boxCut(worldBox(node), shades)) return true;
  if (boxCut(vxDrawnBox(node), shades)) return true;
  for (const Ref<VxNode>& child : childList(node)) {
    // Hidden children are skipped, but the node itself is judged even when hidden: shadeParts has
    // to ask this about parts it hid earlier, to learn whether they may come back.
    if (child->visible() && partCut(*child, shades)) return true;
  }
  return false;
}

// A window or screen laid on the HUD root carries a shade or a cover of its
// own: it is never a part that a frame cuts.
bool holdsShade(const VxNode& node) {
  for (const Ref<VxNode>& child : childList(node)) {
    if (dynamic_cast<gameui::HudShade*>(child.get()) || dynamic_cast<gameui::ScreenCover*>(child.get()) ||
        holdsShade(*child))
      return true;
  }
  return false;
}

}  // namespace

GameUI* GameUI::shared() {
  Ref<GameUI>& hud = sharedHud();
  // Made on demand, also after stopAll; code that must not bring a HUD into being uses existing().
  if (!hud) hud = makeNode<GameUI>();
  return hud.get();
}

GameUI* GameUI::existing() { return sharedHud().get(); }

void GameUI::stopAll() {
  // The shared reference is given up first, so existing() finds no HUD while the hook and the
  // teardown run. The local one keeps the object alive until the end of the function, past its
  // removal from the parent.
  Ref<GameUI> hud = std::move(sharedHud());
  if (!hud) return;
  gameworld::callHook(gameworld::worldHooks().closeTaskPattern);
  hud->removeUI();
  hud->removeFromParentAndCleanup(true);
}

bool GameUI::checkGameUI() {
  GameUI* hud = existing();
  return hud && hud->visible();
}

bool GameUI::init() {
  if (!VxLayer::init()) return false;
  showUI_ = true;
  showOtherUI_ = true;
  return true;
}

void GameUI::onEnter() {
  VxLayer::onEnter();
  // Reset on entry, so a HUD that left the scene slid out comes back with the slid-in positions.
  showUI_ = true;
  showOtherUI_ = true;
  if (!observing_) {
    GameConnection::addPost(kConnPost_updatePlayerInfo, this, VX_SEL(GameUI::playerInfoUpdated));
    platform::NotificationCenter& centre = platform::NotificationCenter::shared();
    for (const std::string_view name :
         {gameui::Window::kWindowOpened, gameui::Window::kWindowClosed, gameui::Window::kWindowFilled}) {
      // A window that opens, closes or gets its content may change the frames lying over the
      // parts, so each of the three leads to shadeParts.
      centre.addObserver(this, std::string(name), VX_SEL(GameUI::windowNews));
    }
    observing_ = true;
  }
}

void GameUI::onExit() {
  if (observing_) {
    GameConnection::removePostTarget(this);
    platform::NotificationCenter::shared().removeObserver(this);
    observing_ = false;
  }
  VxLayer::onExit();
}

// ---- Building and taking down.

void GameUI::displayUI() {
  // Adds a new set of parts without looking for an old one, so removeUI has to run between two
  // calls.
  Ref<MainMenu> menu = MainMenu::getInstance();
  menu->setTag(kMainMenuTag);
  addChild(menu);

  Ref<UpperRightMenu> upper = UpperRightMenu::create();
  addChild(upper);
  upper->setTag(kUpperRightMenuTag);
  upper->updateStatus(MapManager::shared()->mapType());
  upper->updateMailCount();

  // The strip belongs to the chat; without it the part is a bare layer.
  Ref<VxNode> strip = gameworld::askHook(gameworld::worldHooks().makeChatStrip, Ref<VxNode>());
  if (!strip) strip = VxLayer::node();
  strip->setTag(kChatTag);
  addChild(strip);
  if (ChatStrip* chat = dynamic_cast<ChatStrip*>(strip.get()); chat && onChapter())
    chat->EventOpenChat(nullptr);

  Ref<GameUIRoleHead> head = GameUIRoleHead::node();
  head->setTag(kRoleHeadTag);
  addChild(head);

  // The column is the social feature's; without it a bare layer keeps its
  // place.
  Ref<VxNode> mail = gameworld::askHook(gameworld::worldHooks().makeMailColumn, Ref<VxNode>());
  if (!mail)
    mail = VxLayerColor::layerWithColor(_vxColor4B{0, 0, 0, 0}, MailColumn::kWidth, MailColumn::kHeight);
  if (mail) {
    mail->setAnchorPoint(CGPoint{0, 0});
    // The negative z puts the column behind the other parts, which are added at the default z.
    addChild(mail, -10, kMailListTag);
    if (MailColumn* column = dynamic_cast<MailColumn*>(mail.get())) column->showMailList();
  }

  // Walks the tags as one unbroken range, as removeUI does, so a new part's tag belongs inside it.
  // The mail row gets its place before any skip-chapter button is there; adding that button later
  // moves it.
  for (int tag = kMainMenuTag; tag <= kMailListTag; ++tag) {
    if (VxNode* part = getChildByTag(tag)) part->setPosition(getPartPosition(tag));
  }
  if (!showUI_) menu->closeMenu();
  applyChapterRules(kSkipPriorityOnDisplay);
}

void GameUI::applyChapterRules(std::int32_t skipPriority) {
  // Hides the function bar during the chapter and shows it otherwise, whatever was set before the
  // call.
  partialRenewal(kPartMainMenu, !onChapter());
  if (GameConfigure::shared().isPlayerOnOneOrChapter()) {
    if (ChatStrip* chat = ChatStrip::current()) chat->EventOpenChat(nullptr);
  }
  gameworld::callHook(gameworld::worldHooks().checkTaskPattern);
  if (gameworld::askHook(gameworld::worldHooks().checkCanSkipChapter, false)) {
    // The old button goes first, so there is never more than one and the new one carries the
    // priority of this call.
    removeSkipChapterButton();
    addSkipChapterButton(skipPriority);
  } else {
    removeSkipChapterButton();
  }
}

void GameUI::removeUI() {
  gameworld::callHook(gameworld::worldHooks().detachTaskPattern);
  if (Intro* intro = Intro::existing()) intro->hideCurrenTips();
  removeSkipChapterButton();
  // On map type 5 only the HUD's own parts are taken off and other children of the root stay. The
  // inner loop repeats because one call removes a single child, and a tag may be held by several.
  if (MapManager::shared()->mapType() == 5) {
    for (int tag = kMainMenuTag; tag <= kMailListTag; ++tag) {
      while (getChildByTag(tag)) removeChildByTag(tag, true);
    }
  } else {
    removeAllChildrenWithCleanup(true);
  }
}

// ---- Visibility by map type.

void GameUI::updateStatus() {
  // Clears what belonged to the former map before the new type is read: the button goes and the
  // chat folds. applyChapterRules may bring both back at the end.
  removeSkipChapterButton();
  closeLowerLeftChat();
  gameworld::callHook(gameworld::worldHooks().checkTaskPattern);

  const std::int32_t mapType = MapManager::shared()->mapType();
  // What each row does to the role head and the upper-right menu (the same
  // for both), to the function bar, and whether the chapter rules follow.
  enum class Show { Unchanged, Shown, Hidden, ShownWithMenu };
  Show headAndMenu = Show::Unchanged;
  Show mainMenu = Show::Unchanged;
  bool chapterRules = true;
  bool known = true;
  switch (mapType) {
    case 1:
      headAndMenu = Show::Shown;
      mainMenu = Show::Shown;
      break;
    case 2:
      headAndMenu = Show::ShownWithMenu;
      break;
    case 3:
      headAndMenu = Show::ShownWithMenu;
      chapterRules = false;
      break;
    case 4:
    case 5:
      headAndMenu = Show::Hidden;
      break;
    case 6:
    case 7:
      headAndMenu = Show::Shown;
      mainMenu = Show::Shown;
      break;
    case 8:
    case 9:
      headAndMenu = Show::Hidden;
      mainMenu = Show::Hidden;
      chapterRules = false;
      break;
    case 10:
      headAndMenu = Show::Shown;
      chapterRules = false;
      break;
    default:
      // An unknown type leaves the parts as they are and is not passed on to them, but
      // chapterRules is still true, so the chapter rules run.
      known = false;
      break;
  }
  // Types 6 and 7 show the head but not the upper-right menu.
  const bool menuHidden = mapType == 6 || mapType == 7;
  switch (headAndMenu) {
    case Show::Shown:
      partialRenewal(kPartRoleHead, true);
      partialRenewal(kPartUpperRight, !menuHidden);
      break;
    case Show::ShownWithMenu:
      // For these types the head depends on the upper-right menu: without the menu neither of the
      // two is touched.
      if (upperRightMenu()) {
        partialRenewal(kPartRoleHead, true);
        partialRenewal(kPartUpperRight, true);
      }
      break;
    case Show::Hidden:
      partialRenewal(kPartRoleHead, false);
      partialRenewal(kPartUpperRight, false);
      break;
    case Show::Unchanged:
      break;
  }
  if (mainMenu == Show::Shown) partialRenewal(kPartMainMenu, true);
  if (mainMenu == Show::Hidden) partialRenewal(kPartMainMenu, false);
  if (known) {
    if (upperRightMenu()) upperRightMenu()->updateStatus(mapType);
    if (roleHead()) roleHead()->updateStatus(mapType);
  }
  // Runs last, so it has the final word on the function bar: on map type 1 the bar is shown above
  // and hidden again here while the player is on the chapter. On types 4 and 5, which leave the
  // bar alone, this is what sets it.
  if (chapterRules) applyChapterRules(kSkipPriorityOnUpdate);
}

void GameUI::setVisible(bool visible) {
  VxLayer::setVisible(visible);
  if (visible) {
    // The input field comes back only when nothing else keeps the strip out of sight, neither a
    // cover nor a window's frame.
    if (chat() && !covered_ && !isShaded(kPartChat)) chat()->showInputTextField();
  } else {
    if (chat()) chat()->hideInputTextField();
    // Showing the HUD again does not unfold the menu.
    if (mainMenu()) mainMenu()->closeMenu();
  }
}

void GameUI::setCovered(bool covered) {
  // A repeated call must stop here: the children are hidden by then, so a second pass would clear
  // hiddenByCover_ and find nothing to put in it, and uncovering would show none of them.
  if (covered == covered_) return;
  covered_ = covered;
  if (covered) {
    hiddenByCover_.clear();
    for (const Ref<VxNode>& child : childList(*this)) {
      // Children already hidden are not noted, so uncovering does not show what was hidden for
      // another reason. The child holding the cover has to stay visible.
      if (!child->visible() || holdsCover(*child)) continue;
      child->setVisible(false);
      // Kept weakly, so a child destroyed under the cover is passed over when the cover goes.
      hiddenByCover_.emplace_back(child.get());
    }
    if (chat()) chat()->hideInputTextField();
    return;
  }
  for (const platform::WeakRef<VxNode>& hidden : hiddenByCover_) {
    if (Ref<VxNode> node = hidden.lock()) node->setVisible(true);
  }
  hiddenByCover_.clear();
  if (chat() && visible() && !isShaded(kPartChat)) chat()->showInputTextField();
}

const GameUI::Shaded* GameUI::shadedEntry(const VxNode* node) const {
  if (!node) return nullptr;
  for (const Shaded& entry : shaded_) {
    // The result points into shaded_ and is lost as soon as an entry is added or erased.
    if (entry.part.lock().get() == node) return &entry;
  }
  return nullptr;
}

bool GameUI::isShaded(int part) const { return shadedEntry(partNode(part)) != nullptr; }

void GameUI::windowNews(const platform::Notification& /*notification*/) { shadeParts(); }

void GameUI::descendantEntered(VxNode* node) {
  // A new direct child is judged at once, so a part added under an open window does not show
  // through; nodes deeper down start no new round.
  if (node && node->parent() == this) shadeParts();
}

// The shading_ test keeps the setVisible calls inside shadeParts from starting it again.
void GameUI::childVisibilityChanged(VxNode* child) {
  // Shown again by its owner: hidden again while a shade cuts it.
  if (!shading_ && child && child->visible() && !gameui::hudShadeBoxes().empty()) shadeParts();
}

void GameUI::detachChild(const Ref<VxNode>& child, bool cleanup) {
  // A child taken off the root while hidden (the quest tracker is put aside
  // and back) leaves as it would have been without the shade.
  std::optional<bool> shows;
  if (const Shaded* entry = shadedEntry(child.get())) {
    // Copied before the erase, which leaves entry pointing at nothing.
    shows = entry->shows;
    std::erase_if(shaded_, [&child](const Shaded& e) { return e.part.lock() == child; });
  }
  VxLayer::detachChild(child, cleanup);
  // Set only after the child has left the root, so the shades of this HUD no longer apply to it.
  if (shows && child) child->setVisible(*shows);
}

void GameUI::shadeParts() {
  const std::vector<CGRect> shades = gameui::hudShadeBoxes();
  // An empty list of shades still needs a round while entries remain, because that round is what
  // shows the hidden parts again.
  if (shading_ || (shades.empty() && shaded_.empty())) return;
  shading_ = true;
  struct Done {
    bool& flag;
    // Clears the flag however the function is left; a flag left set would stop all later rounds.
    ~Done() { flag = false; }
  } done{shading_};
  // Drops entries whose node is gone or now hangs elsewhere. A node that moved gets back the
  // visibility its owner wanted, since no later round here would reach it.
  std::erase_if(shaded_, [this](const Shaded& entry) {
    Ref<VxNode> node = entry.part.lock();
    if (node && node->parent() != this) node->setVisible(entry.shows);
    return !node || node->parent() != this;
  });
  VxNode* strip = getChildByTag(kChatTag);
  for (const Ref<VxNode>& child : childList(*this)) {
    VxNode* node = child.get();
    if (holdsShade(*node)) continue;
    Shaded* entry = shadedEntry(node);
    // Hidden by its owner and not by a shade, so there is nothing to hide or to note.
    if (!entry && !node->visible()) continue;
    const bool isStrip = node == strip;
    bool cut = !shades.empty() && partCut(*node, shades);
    // The open strip counts as cut also when only the box of its lines is, even if no button or
    // drawn part of it is touched.
    if (!cut && !shades.empty() && isStrip && chat() && chat()->isChatOpen()) {
      VxNode* area = chat()->linesView();
      cut = area && boxCut(worldBox(*area), shades);
    }
    if (cut && !entry) {
      // The part was visible until now, so true is what it returns to unless showChild changes the
      // entry meanwhile.
      shaded_.push_back({platform::WeakRef<VxNode>(node), true});
      node->setVisible(false);
      if (isStrip && chat()) chat()->hideInputTextField();
    } else if (cut && node->visible()) {
      // Shown again by its owner meanwhile: kept for when the shade goes.
      entry->shows = true;
      node->setVisible(false);
    } else if (!cut && entry) {
      // Read before the erase, since entry points into the vector; its distance from the start of
      // the data is the index to erase.
      const bool shows = entry->shows;
      shaded_.erase(shaded_.begin() + (entry - shaded_.data()));
      node->setVisible(shows);
      // The input field follows the strip back only if the strip itself is wanted, the HUD is
      // visible and no cover lies over it.
      if (shows && isStrip && chat() && visible() && !covered_) chat()->showInputTextField();
    }
  }
}

// For a shaded part only the wish is stored. If a window cuts the role head, its entry starts with
// shows true; should updateStatus then hide the head, shows becomes false, and when the window
// closes the entry is dropped and the head stays hidden.
void GameUI::showChild(VxNode* node, bool shown) {
  if (!node) return;
  if (Shaded* entry = shadedEntry(node)) {
    entry->shows = shown;
    return;
  }
  node->setVisible(shown);
}

VxNode* GameUI::partNode(int part) const {
  switch (part) {
    case kPartChat:
      return getChildByTag(kChatTag);
    case kPartRoleHead:
      return roleHead();
    case kPartUpperRight:
      return upperRightMenu();
    case kPartMainMenu:
      return mainMenu();
    case kPartMailList:
      return mailList();
    default:
      return nullptr;
  }
}

void GameUI::partialRenewal(int part, bool display) { showChild(partNode(part), display); }

bool GameUI::checkPartVisible(int part) const {
  // The mail list is reported as not visible whatever its state.
  if (part == kPartMailList) return false;
  VxNode* node = partNode(part);
  if (!node) return false;
  // Answers what the owner asked for, so a part that is only hidden behind a window's frame still
  // counts as visible.
  if (const Shaded* entry = shadedEntry(node)) return entry->shows;
  return node->visible();
}

// ---- Sliding.

void GameUI::openUI() {
  if (showUI_) return;
  // Set before changeUI, because getPartPosition reads it to choose the targets of the slides.
  showUI_ = true;
  if (Intro* intro = Intro::existing()) intro->showCurrenTips();
  changeUI();
}

void GameUI::closeUI() {
  if (!showUI_) return;
  showUI_ = false;
  if (Intro* intro = Intro::existing()) intro->hideCurrenTips();
  changeUI();
}

void GameUI::openOtherUI() {
  // Has no early return as openUI has, so a repeated call runs the menu change and the hook again.
  showOtherUI_ = true;
  if (upperRightMenu()) upperRightMenu()->changeMapBtn();
  gameworld::callHook(gameworld::worldHooks().relayTaskPattern);
}

void GameUI::closeOtherUI() {
  showOtherUI_ = false;
  if (upperRightMenu()) upperRightMenu()->changeMapBtn();
  gameworld::callHook(gameworld::worldHooks().relayTaskPattern);
}

Ref<VxFiniteTimeAction> GameUI::slideTo(int tag) {
  // A part that slid under a window's frame, or from under it, is judged
  // where it arrived.
  platform::WeakRef<GameUI> hud(this);
  // The block holds the HUD weakly, so a running slide neither keeps it alive nor calls into one
  // that is gone.
  return VxSequence::actions(VxMoveTo::actionWithDuration(kSlideTime, getPartPosition(tag)),
                             VxCallBlock::actionWithBlock([hud] {
                               if (Ref<GameUI> self = hud.lock()) self->shadeParts();
                             }));
}

void GameUI::slide(VxNode* node, int tag) {
  if (!node) return;
  // Ends a slide still running, so opening and closing in quick succession do not pull the part to
  // two places. Other actions on the node end with it.
  node->stopAllActions();
  node->runAction(slideTo(tag));
}

void GameUI::changeUI() {
  if (MainMenu* menu = mainMenu()) {
    // An open menu is folded first and slides after a wait of one slide time. The old actions are
    // stopped before closeMenu and slide() is not used here, because its stopAllActions would also
    // end whatever closeMenu has started.
    menu->stopAllActions();
    if (menu->OpenMenu()) {
      menu->closeMenu();
      menu->runAction(
          VxSequence::actions(VxDelayTime::actionWithDuration(kSlideTime), slideTo(kMainMenuTag)));
    } else {
      slide(menu, kMainMenuTag);
    }
  }
  // The upper-right menu gets no target from here; its part of the change is left to its own
  // changeUI.
  if (upperRightMenu()) upperRightMenu()->changeUI();
  if (ChatStrip* strip = chat()) strip->EventCloseChat(nullptr);
  slide(getChildByTag(kChatTag), kChatTag);
  slide(roleHead(), kRoleHeadTag);
  slide(mailList(), kMailListTag);
  slide(getChildByTag(kSkipChapterTag), kSkipChapterTag);
}

// Gives the place for the current showUI_: the first switch is for the HUD slid in, the second for
// it slid out. On a pad window of 1024 by 768 the role head stands at (0, 648) and leaves to
// (-150, 818), beyond the left and upper edges. Tags without a case get the origin.
CGPoint GameUI::getPartPosition(int tag) const {
  const bool pad = gameui::onPad();
  const CGSize win = gameui::windowSize();
  // Pad value, phone value.
  auto pick = [pad](float padValue, float phoneValue) { return pad ? padValue : phoneValue; };
  if (showUI_) {
    switch (tag) {
      case kRoleHeadTag:
        return CGPoint{0, win.height - pick(120, 60)};
      case kMailListTag:
        // A phone's row stands low, right of the open chat lines and left of
        // the bottom buttons, off the figures and names in the middle of the
        // map; over the skip-chapter button while that shows.
        if (pad) return CGPoint{win.width / 2, 160};
        // The height depends on whether the button is a child at this moment, so the row has to be
        // placed again whenever the button comes or goes.
        return CGPoint{std::max(win.width / 2, kPhoneMailRowX), skipChapterButton() ? 80.0f : 26.0f};
      case kSkipChapterTag:
        return CGPoint{win.width / 2, pick(70, 35)};
      default:
        return CGPoint{0, 0};
    }
  }
  switch (tag) {
    case kMainMenuTag:
      return CGPoint{pick(100, 60), pick(-100, -60)};
    case kChatTag:
      return CGPoint{pick(-420, -210), 0};
    case kRoleHeadTag:
      return CGPoint{pick(-150, -75), win.height + pick(50, 25)};
    case kMailListTag:
      return CGPoint{pad ? win.width / 2 : std::max(win.width / 2, kPhoneMailRowX), pick(-60, -30)};
    case kSkipChapterTag:
      return CGPoint{win.width / 2, pick(-100, -50)};
    default:
      return CGPoint{0, 0};
  }
}

// ---- The skip-chapter button.

MainMenu* GameUI::mainMenu() const { return dynamic_cast<MainMenu*>(getChildByTag(kMainMenuTag)); }

UpperRightMenu* GameUI::upperRightMenu() const {
  return dynamic_cast<UpperRightMenu*>(getChildByTag(kUpperRightMenuTag));
}

ChatStrip* GameUI::chat() const { return dynamic_cast<ChatStrip*>(getChildByTag(kChatTag)); }

GameUIRoleHead* GameUI::roleHead() const {
  return dynamic_cast<GameUIRoleHead*>(getChildByTag(kRoleHeadTag));
}

VxNode* GameUI::mailList() const { return getChildByTag(kMailListTag); }

MailColumn* GameUI::mailColumn() const { return dynamic_cast<MailColumn*>(mailList()); }

VxSimpleButton* GameUI::skipChapterButton() const {
  return dynamic_cast<VxSimpleButton*>(getChildByTag(kSkipChapterTag));
}

void GameUI::addSkipChapterButton(std::int32_t priority) {
  Ref<VxSimpleButton> button = VxSimpleButton::spriteWithFile(kSkipImage, kSkipSelectedImage);
  if (!button) return;
  button->setTarget(this);
  button->setCall(VX_SEL(GameUI::skipChapter));
  button->setPriority(priority);
  button->setDelayTime(kSkipChapterDelay);
  if (!gameui::onPad()) button->setScale(1.3f);
  addChild(button, 10, kSkipChapterTag);
  button->setPosition(getPartPosition(kSkipChapterTag));
  // Comes after addChild, since the row's height is chosen by looking the button up among the
  // children. On a phone this lifts the row from 26 to 80.
  placeMailList();
}

void GameUI::removeSkipChapterButton() {
  // Remembered before the loop, so the mail row is moved only when a button was really taken away.
  const bool had = getChildByTag(kSkipChapterTag) != nullptr;
  while (getChildByTag(kSkipChapterTag)) removeChildByTag(kSkipChapterTag, true);
  if (had) placeMailList();
}

void GameUI::placeMailList() {
  VxNode* mail = mailList();
  // On the pad, and while slid out, the row's place does not depend on the button. Moving it
  // during a slide out would also bring it back into view.
  if (!mail || !showUI_ || gameui::onPad()) return;
  // A slide still running would carry the row on to the place worked out before the button
  // changed.
  mail->stopAllActions();
  mail->setPosition(getPartPosition(kMailListTag));
}

void GameUI::skipChapter(platform::Object* sender) {
  (void)sender;
  // A call that arrives while the HUD is hidden does nothing.
  if (!visible()) return;
  gameworld::callHook(gameworld::worldHooks().skipChapter);
}

// ---- Forwarding.

void GameUI::closeMainMenu() {
  // This and the forwarders below do nothing when their part is not there, as between removeUI and
  // displayUI.
  if (mainMenu()) mainMenu()->closeMenu();
}

void GameUI::unfoldMainMenu() {
  if (mainMenu()) mainMenu()->unfoldMenu();
}

// Without a menu the answer is true, not false.
bool GameUI::isOpenMainMenu() const { return mainMenu() ? mainMenu()->OpenMenu() : true; }

void GameUI::addMenuItem(std::int32_t menuId) {
  if (mainMenu()) mainMenu()->addMenuItem(menuId, 0);
}

void GameUI::openLowerLeftChat() {
  if (chat()) chat()->EventOpenChat(nullptr);
}

void GameUI::closeLowerLeftChat() {
  if (chat()) chat()->EventCloseChat(nullptr);
}

void GameUI::unlockDaily() {
  if (upperRightMenu()) upperRightMenu()->unlockDaily();
}

void GameUI::addDailyFunction() {
  if (upperRightMenu()) upperRightMenu()->unlockDailyFunction();
}

void GameUI::addTaskFunction() {
  if (upperRightMenu()) upperRightMenu()->unlockTask();
}

void GameUI::updateMailCount() {
  if (upperRightMenu()) upperRightMenu()->updateMailCount();
}

void GameUI::updateMapName() {
  UpperRightMenu* upper = upperRightMenu();
  if (!upper) return;
  const platform::Value row = GameDB::shared()->getMapInfo(MapManager::shared()->mapId());
  // A map without a row leaves the name display as it was.
  if (!row.is_object()) return;
  const platform::Value& name = platform::get(row, "name");
  // A name that is not text counts as present; only null and empty text hide it.
  upper->showMapName(!name.is_null() && !(name.is_string() && name.get_string().empty()));
}

void GameUI::playerInfoUpdated(const platform::Notification& notification) {
  (void)notification;
  updatePlayerInfo();
}

void GameUI::updatePlayerInfo() {
  const platform::Dict player = GameConfigure::shared().getPlayerInfo();
  const std::int32_t level = platform::intValue(platform::get(player, "level"));
  if (GameUIRoleHead* head = roleHead()) {
    head->updateLevel(level);
    head->updateMoneyWithYuanBao01(gameCoinsFromPlayer(player));
  }
  // Runs on each update while the level is exactly 5, not only on reaching it, so the hook must
  // bear repeated calls.
  if (level == 5) gameworld::callHook(gameworld::worldHooks().checkMaxHasLuckTime);
}

void GameUI::updateMoneyWithYuanBao01(const GameCoins& coins) {
  if (roleHead()) roleHead()->updateMoneyWithYuanBao01(coins);
}

void GameUI::updateTaskStatus(std::int32_t taskId, std::int32_t taskStep, std::int32_t type) {
  gameworld::callHook(gameworld::worldHooks().updateTaskPattern, taskId, taskStep, type);
  // All three zero also ends the pointing out, after the update hook has had the same values.
  if (taskId == 0 && taskStep == 0 && type == 0) {
    gameworld::callHook(gameworld::worldHooks().endTaskPatternPointOut);
  }
}

void GameUI::doTask(platform::Object* sender) {
  (void)sender;
  gameworld::callHook(gameworld::worldHooks().checkTaskStepRunning);
}

CGPoint GameUI::getTaskExecutePosition() const {
  // Without the upper-right menu callers get the origin, which cannot be told from a real place
  // there.
  return upperRightMenu() ? upperRightMenu()->tracePt() : CGPoint{0, 0};
}

void GameUI::showSpecialSystem(bool shown) {
  for (int tag = kSpecialSystemFirstTag; tag <= kSpecialSystemLastTag; ++tag) {
    // Every child with the tag, not only the first.
    for (const Ref<VxNode>& child : childList(*this)) {
      // Goes through showChild, so a child hidden by a window's frame stays hidden now and takes
      // the new state when the frame goes.
      if (child->tag() == tag) showChild(child.get(), shown);
    }
  }
  gameworld::callHook(gameworld::worldHooks().visibleTimeBox, shown);
}

void GameUI::openSpecialSystem() { showSpecialSystem(true); }

void GameUI::closeSpecialSystem() { showSpecialSystem(false); }
