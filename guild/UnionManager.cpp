/*
 * Keeps one guild-map layer alive in a static reference and steers the player to and from that
 * map. A request stores its number in a second static, then either runs at once on an existing
 * manager or makes one, whose start() shows the layer or changes map. After a load, checkStatus()
 * attaches the layer to the HUD and hands the stored number to startAction(). Attaching runs
 * onEnter(), which builds the buttons and binds the NPCs; every way of dropping the manager
 * detaches it, and onExit() then ends the running action.
 */
#include "guild/UnionManager.h"

#include "data/GameConfigure.h"
#include "dungeons/UnionBossManager.h"
#include "engine/nodes/VxLabelFX.h"
#include "engine/nodes/VxSprite.h"
#include "guild/UnionAction.h"
#include "guild/UnionActionCat.h"
#include "guild/UnionActionEngrave.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "net/gameNotifications.h"
#include "ui/GameHooks.h"
#include "ui/RuleButton.h"
#include "ui/VxSimpleButton.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/Game.h"
#include "world/GameNPC.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

// The window type kickUnion() closes.
constexpr int kUnionWindowType = 13;
constexpr float kPhoneBackScale = 1.13f;
// The pressed back face is drawn 1.1 times as large as the normal one.
constexpr float kFaceGrowth = 1.1f;

// Returned by reference so that shared() can fill the slot and dropUnionManager() can empty it.
Ref<UnionManager>& unionManagerInstance() {
  static Ref<UnionManager> manager;
  return manager;
}

int& pendingUnionAction() {
  static int number = 0;
  return number;
}

// Takes the manager off its parent and forgets it; the node lives until the
// end of the call that dropped it.
void dropUnionManager() {
  // The slot is emptied before the removal, so existing() already answers null while onExit()
  // runs; the local reference keeps the node alive through it.
  Ref<UnionManager> manager = std::move(unionManagerInstance());
  unionManagerInstance() = nullptr;
  if (manager) manager->removeFromParentAndCleanup(true);
}

void backToPreviousMap() {
  if (Game* game = Game::existing()) game->backToMap(nullptr, {});
}

// Without a map manager this gives 0, which differs from kMapType, so callers treat it as being
// off the guild map.
std::int32_t currentMapType() {
  MapManager* maps = MapManager::existing();
  return maps ? maps->mapType() : 0;
}

}  // namespace

// Repeats the removal done in onExit(), so that no registration outlives the object.
UnionManager::~UnionManager() { GameConnection::removePostTarget(this); }

// ---- Class level.

UnionManager* UnionManager::shared() {
  // Creates on demand, so code that only wants to reach a present manager must ask existing()
  // instead.
  Ref<UnionManager>& manager = unionManagerInstance();
  if (!manager) manager = node();
  return manager.get();
}

UnionManager* UnionManager::existing() { return unionManagerInstance().get(); }

int UnionManager::pendingAction() { return pendingUnionAction(); }

void UnionManager::stopAll() {
  pendingUnionAction() = 0;
  dropUnionManager();
}

void UnionManager::enterUnion() {
  if (existing()) return;
  shared()->start();
}

void UnionManager::quitUnion() {
  // Cleared before the map change, so the check after the next load finds no errand to run.
  pendingUnionAction() = 0;
  if (existing()) {
    dropUnionManager();
    backToPreviousMap();
    return;
  }
  // The HUD's back button on a guild map whose manager has gone (or was
  // never made) still takes the player off it.
  if (currentMapType() == kMapType) backToPreviousMap();
}

void UnionManager::kickUnion() {
  pendingUnionAction() = 0;
  // Without a manager only the pending number is cleared; the guild record, the window and the
  // player's name stay as they are.
  if (!existing()) return;
  GameConfigure::shared().removePlayerAlly();
  if (gameui::Window* windows = gameui::Window::existing()) windows->removeWindow(kUnionWindowType);
  dropUnionManager();
  backToPreviousMap();
  RoleManager* roles = RoleManager::existing();
  if (RolePlayer* player = roles ? roles->player() : nullptr) {
    player->setAllyName("");
    player->updateViewer();
  }
}

bool UnionManager::checkIsUnionMember() {
  const platform::Value ally = GameConfigure::shared().getPlayerAlly();
  // A value that is not an object, null included, counts as having no guild.
  return ally.is_object();
}

void UnionManager::checkStatus() {
  if (currentMapType() != kMapType) {
    stopAll();
    return;
  }
  if (!checkIsUnionMember()) {
    // The manager is not dropped here; the check on the map the player returns to does that
    // through stopAll(), when that map is not of type 7.
    backToPreviousMap();
    return;
  }
  if (UnionManager* manager = existing()) {
    manager->showInMap();
    if (pendingUnionAction() != 0) manager->startAction();
    return;
  }
  enterUnion();
}

void UnionManager::doUnionAction(int number) {
  // Ending the running action first matters: startAction() discards the new number if it still
  // finds one running.
  endCurrentAction();
  pendingUnionAction() = number;
  if (number == kActionBoss) {
    UnionBossManager::enterUnionBoss();
    return;
  }
  if (UnionManager* manager = existing()) {
    manager->startAction();
    return;
  }
  // For example, number 4 from another map: 4 is stored, start() requests map 1004, and
  // checkStatus() after the load calls startAction(), which makes the engraving action.
  enterUnion();
}

void UnionManager::endCurrentAction() {
  if (UnionManager* manager = existing()) manager->endAction();
}

void UnionManager::showButton() {
  if (UnionManager* manager = existing()) manager->showAllButton();
}

void UnionManager::hideButton() {
  if (UnionManager* manager = existing()) manager->hideAllButton();
}

// ---- The manager.

void UnionManager::start() {
  MapManager* maps = MapManager::existing();
  if (maps && maps->mapId() == kMapId) {
    showInMap();
    return;
  }
  if (Game* game = Game::existing()) game->trunToMap(kMapId, this, {});
}

void UnionManager::showInMap() {
  // The parent test makes repeated calls harmless. Without a HUD nothing is attached, and a later
  // call can try again.
  if (parent()) return;
  setVisible(true);
  if (GameUI* hud = GameUI::existing()) hud->addChild(this, kHudZ, kHudTag);
}

Ref<VxNode> UnionManager::backFace(bool selected) const {
  Ref<VxSprite> image = VxSprite::spriteWithFile(kBackImage);
  if (!image) return nullptr;
  const CGSize size = image->contentSize();
  Ref<VxNode> face;
  if (selected) {
    image->setScale(kFaceGrowth);
    face = image;
  } else {
    // The button centres its looks on itself: a centred box.
    face = VxNode::node();
    // The box has the size of the grown face, with the image in its middle: an image 100 wide
    // gives a box 110 wide and an offset of 100 * 0.1 / 2 = 5 on each side. Both looks therefore
    // take up the same area.
    face->setIgnoreAnchorPointForPosition(false);
    face->setAnchorPoint(CGPoint{0.5f, 0.5f});
    face->setContentSize(CGSize{size.width * kFaceGrowth, size.height * kFaceGrowth});
    image->setAnchorPoint(CGPoint{0, 0});
    image->setPosition(CGPoint{size.width * (kFaceGrowth - 1) / 2, size.height * (kFaceGrowth - 1) / 2});
    face->addChild(image);
  }
  // The pressed face is the scaled image itself, so its label is placed by the unscaled size and
  // grows with it; the normal face uses the box's size.
  const CGSize faceSize = selected ? size : face->contentSize();
  std::string name;
  if (MapManager* maps = MapManager::existing()) name = maps->getMapName();
  Ref<VxLabelFX> label =
      VxLabelFX::labelWithString(name, "Verdana-Bold", 21, CGSize{-1.5f, -1.5f}, 1,
                                 _vxColor4B{160, 100, 20, 128}, _vxColor4B{230, 180, 60, 255});
  if (label) {
    label->setPosition(
        CGPoint{faceSize.width / 2 - (gameui::onPad() ? 10.0f : 5.0f), faceSize.height * 0.6f});
    // The label sits in the image's own space on the scaled face.
    face->addChild(label);
  }
  return face;
}

void UnionManager::onEnter() {
  VxLayer::onEnter();
  const CGSize win = gameui::windowSize();
  const bool pad = gameui::onPad();

  // Any earlier button under this tag goes first, so entering again cannot leave two.
  removeChildByTag(kCloseTag, true);
  close_ = nullptr;
  if (Ref<VxNode> normal = backFace(false)) {
    close_ = VxSimpleButton::spriteWithNode(normal);
    if (close_) {
      close_->setSelectSprite(backFace(true));
      // Anchored by its top right corner, so the phone's scaling grows the button inwards from the
      // screen corner.
      close_->setAnchorPoint(CGPoint{1, 1});
      close_->setPosition(CGPoint{win.width, win.height});
      if (!pad) close_->setScale(kPhoneBackScale);
      close_->setTarget(this);
      close_->setCall(VX_SEL(UnionManager::doClose));
      addChild(close_, 1, kCloseTag);
    }
  }

  bindNpcs();

  removeChildByTag(kRuleTag, true);
  ruleButton_ = gameui::RuleButton::node();
  if (ruleButton_) {
    ruleButton_->setType(kRuleType);
    ruleButton_->setPriority(kRulePriority);
    ruleButton_->setPosition(pad ? CGPoint{win.width - 270, win.height - 30}
                                 : CGPoint{win.width - 135, win.height - 15});
    addChild(ruleButton_, 1, kRuleTag);
  }

  GameConnection::addPost(kConnPost_KickApply_success, this, VX_SEL(UnionManager::onKick));
}

void UnionManager::onExit() {
  GameConnection::removePostTarget(this);
  removeChildByTag(kCloseTag, true);
  removeChildByTag(kRuleTag, true);
  close_ = nullptr;
  ruleButton_ = nullptr;
  VxLayer::onExit();
  endAction();
}

void UnionManager::bindNpcs() {
  NPCManager* npcs = NPCManager::shared();
  if (!npcs) return;
  if (GameNPC* engraver = npcs->getNPCById(kEngraverNpc)) {
    engraver->setCalltarget(this);
    engraver->setCall(VX_SEL(UnionManager::toDoEngrave));
  }
  if (GameNPC* keeper = npcs->getNPCById(kCatKeeperNpc)) {
    keeper->setCalltarget(this);
    keeper->setCall(VX_SEL(UnionManager::toDoMoneyCat));
  }
}

void UnionManager::onKick(const platform::Notification&) {
  // kickUnion drops this manager; it lives until the call ends.
  const Ref<UnionManager> keep(this);
  kickUnion();
}

void UnionManager::doClose(platform::Object*) {
  // quitUnion() gives up the class's reference while this method is still running, so a local one
  // holds the object until the return.
  const Ref<UnionManager> keep(this);
  // The hook may be unset, which counts as the arena being closed.
  if (gameui::gameHooks().isArenaOpen && gameui::gameHooks().isArenaOpen()) return;
  if (!gameui::onPad()) {
    gameui::Window* windows = gameui::Window::existing();
    if (windows && windows->isHasWindow()) return;
  }
  quitUnion();
}

void UnionManager::toDoEngrave(GameNPC*) { doUnionAction(kActionEngrave); }

void UnionManager::toDoMoneyCat(GameNPC*) { doUnionAction(kActionCat); }

void UnionManager::startAction() {
  // A reference to the static itself, so setting it to 0 below clears the stored request.
  int& pending = pendingUnionAction();
  if (pending == 0) return;
  // doUnionAction() has already ended the old action, so this mainly guards the call from
  // checkStatus().
  if (currentAction_ && currentAction_->isRuning()) {
    pending = 0;
    return;
  }
  Ref<UnionAction> action;
  if (pending == kActionCat) action = platform::make<UnionActionCat>();
  if (pending == kActionEngrave) action = platform::make<UnionActionEngrave>();
  // Cleared before start(), so code reached from there sees no pending request. Numbers other than
  // 1 and 4 make no action here and are simply forgotten.
  pending = 0;
  if (!action) return;
  endAction();
  currentAction_ = action;
  action->start();
}

void UnionManager::endAction() {
  Ref<UnionAction> action = std::move(currentAction_);
  currentAction_ = nullptr;
  if (action) action->release();
}

void UnionManager::showAllButton() {
  if (close_) close_->setVisible(true);
  if (ruleButton_) ruleButton_->setVisible(true);
}

void UnionManager::hideAllButton() {
  if (close_) close_->setVisible(false);
  if (ruleButton_) ruleButton_->setVisible(false);
}
