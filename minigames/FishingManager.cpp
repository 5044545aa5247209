/*
 * Runs the fishing ground: one shared layer that enters through the server, sets up the rods and
 * takes the player through a turn. A turn goes from doFishing to showBait when the walk ends, then
 * to beginFishing, the cast, the bite game, endFishing, the reel-in and the "fishUp" request. Both
 * rod movements end in gearEnded, which uses gearStage_ to tell them apart. Rods, bait panel and
 * bite game are reached through the hooks in fishingParts, and a missing rod or bite game hook is
 * skipped so that a turn can still end.
 */
#include "minigames/FishingManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/GameConfigure.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "platform/foundation/Random.h"
#include "ui/GameHooks.h"
#include "ui/RuleButton.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/uiDevice.h"
#include "world/Game.h"
#include "world/GameEffects.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/PlayerSitManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"

namespace {

using platform::Value;

// Null until shared() makes the manager, and null again after stopAll.
Ref<FishingManager>& fishingInstance() {
  static Ref<FishingManager> manager;
  return manager;
}

constexpr std::int32_t kRulePriority = -129;
// The rules button's tag on the layer: a layer entering again gets one anew.
constexpr int kRuleButtonTag = 556;

// Set from the bait's confirmation until the "fishUp" reply has been handled.
bool& fishingInProgress() {
  static bool fishing = false;
  return fishing;
}

bool fishingArenaOpen() {
  const auto& isOpen = gameui::gameHooks().isArenaOpen;
  return isOpen && isOpen();
}

bool fishingWindowOpen() {
  gameui::Window* windows = gameui::Window::existing();
  return windows && windows->isHasWindow();
}

RolePlayer* fishingPlayer() {
  RoleManager* roles = RoleManager::existing();
  return roles ? roles->player() : nullptr;
}

// A spot's point: the rectangle's centre, halved on the phone (map files are
// in pad points).
CGPoint fishingSpotCentre(const CGRect& spot) {
  // A spot at (100, 200) of size 40 x 60 gives (120, 230) on the pad and (60, 115) on the phone.
  const float scale = MapManager::isPad() ? 1.0f : 0.5f;
  return CGPoint{(spot.origin.x + spot.size.width / 2) * scale,
                 (spot.origin.y + spot.size.height / 2) * scale};
}

}  // namespace

// The hooks may be unset, so test each one before calling it.
FishingParts& fishingParts() {
  static FishingParts parts;
  return parts;
}

bool FishingManager::init() {
  if (!VxLayer::init()) return false;
  setContentSize(gameui::windowSize());
  return true;
}

FishingManager::~FishingManager() {
  GameConnection::freeRequest(this);
  unscheduleAllSelectors();
}

// ---- Class level.

FishingManager* FishingManager::shared() {
  Ref<FishingManager>& manager = fishingInstance();
  if (!manager) manager = node();
  return manager.get();
}

FishingManager* FishingManager::existing() { return fishingInstance().get(); }

bool FishingManager::checkIsFishing() { return fishingInProgress(); }

void FishingManager::enterFishing() {
  if (!GameConfigure::shared().checkPlayerFunction(kFunctionId)) return;
  if (FishingManager* manager = shared()) manager->start();
}

// Brings the manager in line with the current map: on a fishing map it rebuilds a running manager
// or enters anew, on any other map it tears everything down.
void FishingManager::checkStatus() {
  MapManager* maps = MapManager::existing();
  if (maps && maps->mapType() == kMapType) {
    if (FishingManager* manager = existing()) {
      manager->checkRestart();
      return;
    }
    enterFishing();
    return;
  }
  stopAll();
}

void FishingManager::stopAll() {
  // Taken out of the static first: existing() is already null during the teardown, and a nested
  // stopAll finds nothing to do. The local reference keeps the object alive to the last line.
  Ref<FishingManager> manager = std::move(fishingInstance());
  fishingInstance() = nullptr;
  if (!manager) return;
  manager->removeButton();
  manager->removeGear();
  manager->unscheduleAllSelectors();
  manager->removeFromParentAndCleanup(true);
  GameConnection::freeRequest(manager.get());
}

void FishingManager::exitFishing() {
  stopAll();
  if (RolePlayer* player = fishingPlayer()) player->setState(0);
  if (Game* game = Game::existing()) game->backToMap(nullptr, {});
}

// ---- Entering.

void FishingManager::start() {
  GameConnection::request("fishEnter", platform::Dict{}, this, VX_SEL(FishingManager::didGetFishData));
}

void FishingManager::didGetFishData(const Value& reply, const Value&) {
  // Holds the manager for the whole call, as a map change or a hook may drop the shared reference.
  const Ref<FishingManager> keep(this);
  if (platform::intValue(platform::get(reply, "s")) != 1) return;
  // A layer already standing in the HUD is not added a second time when another reply comes.
  if (!parent()) {
    setVisible(true);
    if (GameUI* hud = GameUI::existing()) hud->addChild(this, kHudZ, kHudTag);
  }
  if (platform::get(reply, "d").is_object()) showFishMap();
}

void FishingManager::showFishMap() {
  MapManager* maps = MapManager::existing();
  if (maps && maps->mapId() == kMapId) {
    checkRestart();
    return;
  }
  if (Game* game = Game::existing()) game->trunToMap(kMapId, nullptr, {});
}

// Can be called again at any time on the map: the layer is added only if it has no parent, and the
// old rods go before new ones are made. The spots are read first because the rods are built from
// them.
void FishingManager::checkRestart() {
  const Ref<FishingManager> keep(this);
  if (!parent()) {
    setVisible(true);
    if (GameUI* hud = GameUI::existing()) hud->addChild(this, kHudZ, kHudTag);
  }
  showButton();
  showBack();
  // The buttons just put up: the catch box keeps off them.
  placeCatchBox();
  MapManager* maps = MapManager::existing();
  fishGearPoints_ =
      maps ? maps->getFunctionRect(std::string(kSpotGroup), std::string(kSpotName)) : std::vector<CGRect>{};
  removeGear();
  if (const auto& makeGear = fishingParts().makeGear) fishGear_ = makeGear(fishGearPoints_, this);
}

void FishingManager::removeGear() {
  // The member is emptied before the hook runs, so a call coming back in here finds no rods to
  // remove twice.
  Ref<platform::Object> gear = std::move(fishGear_);
  fishGear_ = nullptr;
  if (!gear) return;
  if (const auto& removeAll = fishingParts().gearRemoveAll) removeAll(gear.get());
}

// ---- A fishing turn.

void FishingManager::doFishing(platform::Object*) {
  if (fishingWindowOpen() || fishingArenaOpen()) return;
  // A ground without spots has nowhere to walk to and no rod to cast.
  if (fishGearPoints_.empty()) return;
  RolePlayer* player = fishingPlayer();
  if (!player) return;
  const CGPoint point = getFishPoint();
  // Kept for the whole turn: the cast and the reel-in must both move the rod at the spot walked
  // to.
  fishGearIndex_ = getPointIndex(point);
  player->moveTo(point, this, VX_SEL(FishingManager::showBait));
}

void FishingManager::doConvert(platform::Object*) {
  if (fishingWindowOpen() || fishingArenaOpen()) return;
  if (gameui::Window* windows = gameui::Window::shared()) windows->showWindow(kConvertWindow);
}

// Gives the centre to walk to, with the centres offered nearest first. A result of (-1, -1) from
// getFreePoint is taken as no free spot; without a role manager the nearest is used.
CGPoint FishingManager::getFishPoint() const {
  if (fishGearPoints_.empty()) return CGPoint{0, 0};
  RolePlayer* player = fishingPlayer();
  const CGPoint from = player ? player->position() : CGPoint{0, 0};
  std::vector<CGPoint> centres;
  centres.reserve(fishGearPoints_.size());
  for (const CGRect& spot : fishGearPoints_) centres.push_back(fishingSpotCentre(spot));
  std::stable_sort(centres.begin(), centres.end(), [&from](const CGPoint& a, const CGPoint& b) {
    return std::hypot(a.x - from.x, a.y - from.y) < std::hypot(b.x - from.x, b.y - from.y);
  });
  if (RoleManager* roles = RoleManager::existing()) {
    const CGPoint free = roles->getFreePoint(centres);
    if (free.x != -1 || free.y != -1) return free;
  } else {
    return centres.front();
  }
  // Every spot taken: one of them anyway, the two ends drawn half as often
  // as each spot between them.
  const std::uint32_t n = static_cast<std::uint32_t>(centres.size() - 1);
  if (n == 0) return centres.front();
  const std::uint32_t draw = platform::Random::shared().uniform(n * 100);
  // With four spots n is 3, and the sum comes to draw / 100 + 0.5, cut to a whole number: draws 0
  // to 49 give spot 0, 50 to 149 spot 1, 150 to 249 spot 2 and the rest spot 3.
  const auto index = static_cast<std::size_t>((static_cast<float>(draw) + 100) / 100 + 0.5f - 1);
  return centres[std::min(index, centres.size() - 1)];
}

int FishingManager::getPointIndex(const CGPoint& point) const {
  for (std::size_t k = 0; k < fishGearPoints_.size(); ++k) {
    const CGPoint centre = fishingSpotCentre(fishGearPoints_[k]);
    // Exact comparison works because both values come from fishingSpotCentre on the same
    // rectangle. A point that matches none falls back to index 0.
    if (centre.x == point.x && centre.y == point.y) return static_cast<int>(k);
  }
  return 0;
}

void FishingManager::showBait() {
  if (RolePlayer* player = fishingPlayer()) {
    const CGPoint at = player->position();
    // Only the direction changes: the target lies to the right at the same height, so the player
    // faces right.
    player->updateDir(CGPoint{at.x + (gameui::onPad() ? 200.0f : 300.0f), at.y});
  }
  if (const auto& showBaitPanel = fishingParts().showBait) showBaitPanel(this);
}

void FishingManager::beginFishing(const Value& choice) {
  const Ref<FishingManager> keep(this);
  baitQuality_ = platform::intValue(platform::get(choice, "baitType"));
  fishCount_ = platform::intValue(platform::get(choice, "upCount"));
  fishingInProgress() = true;
  // A player who sat down at the spot while choosing his bait stands up to
  // fish; the flag keeps him from sitting again until the turn's reply.
  if (PlayerSitManager* sitting = PlayerSitManager::existing()) sitting->stopSit();
  // Set before the rod starts, because a rod without frames reports its end at once and gearEnded
  // would then find no stage.
  gearStage_ = GearStage::Casting;
  const auto& gearStart = fishingParts().gearStart;
  if (fishGear_ && gearStart) {
    gearStart(fishGear_.get(), fishGearIndex_);
  } else {
    gearEnded();
  }
}

void FishingManager::gearEnded() {
  // The stage is cleared as it is read, so a second report of the same movement does nothing.
  const GearStage stage = std::exchange(gearStage_, GearStage::None);
  if (stage == GearStage::Casting) beginFishingCallbackDelay();
  if (stage == GearStage::Reeling) endFishingCallback();
}

void FishingManager::beginFishingCallbackDelay() {
  // Keeps touches out during the pause; beginFishingCallback lifts this lock.
  GameEffectsBlockTouck::lockScreen();
  scheduleOnce(VX_SEL(FishingManager::beginFishingCallback), kCastPause);
}

void FishingManager::beginFishingCallback(float) {
  const Ref<FishingManager> keep(this);
  GameEffectsBlockTouck::unlockScreen();
  if (const auto& showAction = fishingParts().showAction) {
    // The turn stays in progress from here until endFishing is called with the grade.
    showAction(this);
  } else {
    // No bite game to play: the turn ends here.
    fishingInProgress() = false;
  }
}

void FishingManager::endFishing(const std::string& grade) {
  const Ref<FishingManager> keep(this);
  fishUpType_ = platform::intValueOfText(grade);
  // As with the cast, the stage is set before the rod moves; without a rod the request follows
  // directly.
  gearStage_ = GearStage::Reeling;
  const auto& gearStop = fishingParts().gearStop;
  if (fishGear_ && gearStop) {
    gearStop(fishGear_.get(), fishGearIndex_);
  } else {
    gearEnded();
  }
}

void FishingManager::endFishingCallback() {
  platform::Dict data;
  data["num"] = fishCount_;
  // The "iid" sent is the bait's "baitType" from the choice, not an item stack's id.
  data["iid"] = baitQuality_;
  data["qt"] = fishUpType_;
  GameConnection::request("fishUp", data, this, VX_SEL(FishingManager::didEndFishing));
}

void FishingManager::didEndFishing(const Value& reply, const Value&) {
  const Ref<FishingManager> keep(this);
  if (platform::intValue(platform::get(reply, "s")) == 1) {
    const Value& data = platform::get(reply, "d");
    if (!data.is_null()) {
      GameConfigure::shared().updatePackage(data);
      showFishObtain();
    }
  } else {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
  }
  // Reached on success and refusal alike, so a refused catch does not block the next turn.
  fishingInProgress() = false;
}

void FishingManager::doExit(platform::Object*) {
  // exitFishing drops this manager; it lives until the call ends.
  const Ref<FishingManager> keep(this);
  // An open window holds the player back on the phone only; an open arena does so on both devices.
  if (!gameui::onPad() && fishingWindowOpen()) return;
  if (fishingArenaOpen()) return;
  exitFishing();
}

// ---- The layer.

void FishingManager::onEnter() {
  VxLayer::onEnter();
  // A turn broken off during an earlier stay must not count as still running.
  fishingInProgress() = false;
  if (menu_) menu_->removeFromParentAndCleanup(true);
  menu_ = VxMenu::node();
  if (menu_) addChild(menu_, 0);
  if (Intro* intro = Intro::existing()) intro->hideCurrenTips();
  removeChildByTag(kRuleButtonTag, true);
  if (Ref<gameui::RuleButton> rules = gameui::RuleButton::node()) {
    rules->setType(kRuleType);
    rules->setPriority(kRulePriority);
    const CGSize win = gameui::windowSize();
    rules->setPosition(gameui::onPad() ? CGPoint{win.width - 270, win.height - 30}
                                       : CGPoint{win.width - 135, win.height - 15});
    addChild(rules, 0, kRuleButtonTag);
  }
  showFishObtain();
  scheduleUpdate();
}

void FishingManager::onExit() {
  unscheduleUpdate();
  fishingInProgress() = false;
  // With no spots left doFishing returns early until checkRestart has read them again.
  fishGearPoints_.clear();
  removeGear();
  removeButton();
  // Undoes the hiding done in onEnter, so the two calls must stay paired.
  if (Intro* intro = Intro::existing()) intro->showCurrenTips();
  GameConnection::freeRequest(this);
  VxLayer::onExit();
}
