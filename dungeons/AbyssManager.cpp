/*
 * Drives the abyss tower from entering to leaving: it asks the server for a floor, stores the
 * reply's record in info_, turns to that floor's map and has the floor laid out. Battles, the
 * chest and the automatic climb each send a request whose callback updates the manager's state and
 * what is shown. chooseNpcId_ links a chosen figure or door to the step that follows and returns
 * to -1 once used. A single static Ref owns the manager, so dropping it ends the visit together
 * with its timers and requests.
 */
#include "dungeons/AbyssManager.h"

#include <utility>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "dungeons/abyssRules.h"
#include "engine/input/VxMenu.h"
#include "hud/GameUI.h"
#include "net/GameConnection.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/ShowItem.h"
#include "ui/Window.h"
#include "ui/localizedFormat.h"
#include "ui/uiDevice.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

namespace {

using platform::Value;

// Hands out the owning Ref itself, not a copy, so that shared can fill it and cleanAbyss can empty
// it.
Ref<AbyssManager>& abyssManagerInstance() {
  static Ref<AbyssManager> manager;
  return manager;
}

std::int32_t& abyssLastFightNpc() {
  static std::int32_t npcId = -1;
  return npcId;
}

// Null when there is no database or no global settings; abyssSettingsFrom then works from that
// null value.
Value abyssSettingsTable() {
  Ref<GameDB> db = GameDB::shared();
  GameRecord settings = db ? db->getGlobalConfig() : nullptr;
  return settings ? Value(*settings) : Value();
}

AbyssSettings abyssSettingsNow() { return abyssSettingsFrom(abyssSettingsTable()); }

bool abyssArenaOpen() {
  const auto& isOpen = gameui::gameHooks().isArenaOpen;
  return isOpen && isOpen();
}

bool abyssWindowOpen() {
  gameui::Window* windows = gameui::Window::existing();
  return windows && windows->isHasWindow();
}

void abyssMapTouches(bool enabled) {
  if (GameLayer::isShowing()) GameLayer::shared()->setTouchEnabled(enabled);
}

bool abyssReplyGood(const Value& reply) { return platform::intValue(platform::get(reply, "s")) == 1; }

}  // namespace

// Floor -1 marks that no record has arrived yet. The two floor thresholds are read once here and
// stay fixed for this manager's life, so the layout, the doors and the automatic climb all judge
// by the same limits.
bool AbyssManager::init() {
  if (!VxLayer::init()) return false;
  floorIndex_ = -1;
  chooseNpcId_ = -1;
  isEndFight_ = false;
  isEndOpen_ = false;
  const AbyssSettings settings = abyssSettingsNow();
  deepBossStart_ = settings.bossStart;
  deepAutoFloor_ = settings.autoFloor;
  return true;
}

// Requests are sent with this object as their target, so they are let go before it is gone.
AbyssManager::~AbyssManager() {
  GameConnection::freeRequest(this);
  unscheduleAllSelectors();
}

// ---- Class level.

AbyssManager* AbyssManager::shared() {
  Ref<AbyssManager>& manager = abyssManagerInstance();
  if (!manager) manager = node();
  return manager.get();
}

AbyssManager* AbyssManager::existing() { return abyssManagerInstance().get(); }

std::int32_t AbyssManager::lastFightNpcId() { return abyssLastFightNpc(); }

void AbyssManager::setLastFightNpcId(std::int32_t npcId) { abyssLastFightNpc() = npcId; }

void AbyssManager::enterAbyss() {
  if (AbyssManager* manager = shared()) manager->start();
}

// An existing manager already has its record and only lays the floor out again. Without one, the
// floor is requested first and the layout follows from the reply through enterTargetMap.
void AbyssManager::checkStatus() {
  MapManager* maps = MapManager::existing();
  if (maps && maps->mapType() == kMapType) {
    if (AbyssManager* manager = existing()) {
      manager->checkRestart();
      return;
    }
    enterAbyss();
    return;
  }
  stopAll();
}

void AbyssManager::stopAll() {
  if (existing()) cleanAbyss();
}

void AbyssManager::cleanAbyss() {
  // The static is emptied before the teardown starts, so existing() answers null to anything that
  // runs during it, and a nested cleanAbyss returns early. The local Ref keeps the object alive to
  // the end of this function.
  Ref<AbyssManager> manager = std::move(abyssManagerInstance());
  abyssManagerInstance() = nullptr;
  if (!manager) return;
  manager->removeTransports();
  // Its timers (the chest's removal, the restart after an automatic climb)
  // die with it: a player who left is not sent back into the tower.
  manager->unscheduleAllSelectors();
  manager->removeFromParentAndCleanup(true);
  GameConnection::freeRequest(manager.get());
}

// Static because the manager is gone after the first call; an instance that calls this must hold
// its own Ref, as doClose does.
void AbyssManager::quitAbyss() {
  cleanAbyss();
  abyssMapTouches(true);
  if (Game* game = Game::existing()) game->backToMap(nullptr, {});
}

// ---- Entering and refreshing.

void AbyssManager::requestFloor(int type) {
  // Any number that is not a door falls to type 0, the plain entry that start uses.
  switch (type) {
    case kDoorFirst:
      GameConnection::request("deepEnter", "type::1", this, VX_SEL(AbyssManager::didGetAbyssData));
      return;
    case kDoorSecond:
      GameConnection::request("deepEnter", "type::2", this, VX_SEL(AbyssManager::didGetAbyssData));
      return;
    case kDoorBack:
      GameConnection::request("deepEnter", "type::3", this, VX_SEL(AbyssManager::didGetAbyssData));
      return;
    default:
      GameConnection::request("deepEnter", "type::0", this, VX_SEL(AbyssManager::didGetAbyssData));
      return;
  }
}

void AbyssManager::start() { requestFloor(0); }

void AbyssManager::restart() {
  const Ref<AbyssManager> keep(this);
  removeCountdown();
  abyssMapTouches(true);
  if (NPCManager* npcs = NPCManager::shared()) npcs->clearAllNPC();
  start();
}

void AbyssManager::scheduleRestart() {
  // A pending timer is dropped first, so a second call begins the delay anew.
  unschedule(VX_SEL(AbyssManager::restartLater));
  scheduleOnce(VX_SEL(AbyssManager::restartLater), static_cast<float>(kRestartDelay));
}

void AbyssManager::restartLater(float) { restart(); }

void AbyssManager::didGetAbyssData(const Value& reply, const Value&) {
  const Ref<AbyssManager> keep(this);
  const Value& record = platform::get(reply, "d");
  // A failed reply, or one without a record, leaves the old floor and its layout as they were.
  if (!abyssReplyGood(reply) || !record.is_object()) return;
  updateInfo(record);
  enterTargetMap();
}

// The whole record is replaced, so local edits made since the last reply (a beaten figure erased,
// a new "buff" or "box") give way to what the server sent. The fields are set before showInfo
// draws from them.
void AbyssManager::updateInfo(const Value& record) {
  isFirstEnter_ = platform::intValue(platform::get(record, "fsi")) != 0;
  status_ = platform::intValue(platform::get(record, "s"));
  isAutoFight_ = status_ == kStatusAuto;
  autoTimes_ = platform::int64Value(platform::get(record, "autoTimes"));
  floorIndex_ = platform::intValue(platform::get(record, "floor"));
  info_ = platform::dictValue(record);
  showInfo();
}

void AbyssManager::enterTargetMap() {
  const std::int32_t mapId = platform::intValue(platform::get(info_, "mid"));
  MapManager* maps = MapManager::existing();
  // On the same map no load follows that would trigger the layout, so it is called directly.
  if (maps && maps->mapId() == mapId) {
    checkRestart();
    return;
  }
  if (Game* game = Game::existing()) game->trunToMap(mapId, this, VX_SEL(AbyssManager::showBack));
}

void AbyssManager::checkRestart() {
  const Ref<AbyssManager> keep(this);
  // Attached only when it has no parent, since this runs again on each refresh of the same floor.
  if (!parent()) {
    setVisible(true);
    if (GameUI* hud = GameUI::existing()) hud->addChild(this, kHudZ, kHudTag);
  }
  showInfo();
  removeTransports();
  checkDoor();
  checkAutoButton();
  // Below the boss floors a waiting chest comes before the guards, who appear from didGetBox once
  // it is opened. On boss floors the order is reversed: the boss comes first and endFightNpc shows
  // the chest. With deepBossStart_ at 50, floor 49 tries the chest and floor 50 goes straight to
  // the boss.
  if (floorIndex_ >= deepBossStart_) {
    showBoss();
  } else if (!showBox()) {
    showMonster();
  }
}

// ---- Doors.

void AbyssManager::checkDoor() {
  for (int door : abyssDoorsToOffer(floorIndex_, info_, deepBossStart_)) showDoor(door);
}

// Translates the door's NPC id into the request type: 1005 gives 1, 1003 gives 2, 1004 gives 3,
// and any other id gives 0. The id is cleared before sending, so the door does not stay chosen on
// the next floor.
void AbyssManager::didEnterDoor() {
  int type = 0;
  if (chooseNpcId_ == kDoorFirstNpc) type = kDoorFirst;
  if (chooseNpcId_ == kDoorBackNpc) type = kDoorBack;
  if (chooseNpcId_ == kDoorSecondNpc) type = kDoorSecond;
  chooseNpcId_ = -1;
  requestFloor(type);
}

// ---- Automatic climbing.

bool AbyssManager::checkCanAuto() const {
  AbyssSettings settings;
  settings.bossStart = deepBossStart_;
  settings.autoFloor = deepAutoFloor_;
  return abyssAutoAllowed(floorIndex_, info_, settings);
}

// The price is read from the settings at each call, but the two thresholds are overwritten with
// those from init, so the cost is worked out for the same limits that checkCanAuto used.
std::int64_t AbyssManager::autoCost() const {
  AbyssSettings settings = abyssSettingsNow();
  settings.bossStart = deepBossStart_;
  settings.autoFloor = deepAutoFloor_;
  return abyssAutoCost(floorIndex_, info_, settings);
}

void AbyssManager::doAuto(platform::Object*) {
  const Ref<AbyssManager> keep(this);
  if (!gameui::onPad() && abyssWindowOpen()) return;
  if (abyssArenaOpen()) return;
  if (isAutoFight_ || !checkCanAuto()) {
    gameui::ShowItem::showItemAct(gameui::localizedText("abyss_auto_refused"));
    return;
  }
  const std::int64_t cost = autoCost();
  // An exact amount is enough: with a cost of 100, a player holding 100 goes on and one holding 99
  // is refused.
  if (GameConfigure::shared().getPlayerIngot() < cost) {
    gameui::ShowItem::showItemAct(gameui::localizedText("abyss_ingot_short"));
    return;
  }
  if (platform::boolValue(GameConfigure::shared().getPlayerRecord(kNoRemindAutoKey))) {
    doAutoFinal();
    return;
  }
  if (RoleManager* roles = RoleManager::existing()) roles->stopMovePlayer();
  if (gameui::AlertManager* alerts = gameui::AlertManager::shared()) {
    alerts->showMessageWithSetting(
        gameui::localizedFormat("abyss_auto_confirm", {static_cast<long long>(cost)}), this,
        VX_SEL(AbyssManager::doAutoFinal), kNoRemindAutoKey);
  }
}

// Reached directly or from the confirmation; the flag keeps a second confirmation from sending
// another request before the first is answered.
void AbyssManager::doAutoFinal() {
  if (autoOut_) return;
  autoOut_ = true;
  GameConnection::request("deepAuto", "", this, VX_SEL(AbyssManager::didAbyssAuto));
}

void AbyssManager::didAbyssAuto(const Value& reply, const Value&) {
  const Ref<AbyssManager> keep(this);
  // Cleared before the reply is judged, so that a refused climb can be tried again.
  autoOut_ = false;
  if (!abyssReplyGood(reply)) {
    const Value& error = platform::get(reply, "m");
    if (!error.is_null()) gameui::ShowItem::showErrorAct(error);
    return;
  }
  const Value& data = platform::get(reply, "d");
  removeBox();
  status_ = kStatusAuto;
  isAutoFight_ = true;
  autoTimes_ = platform::int64Value(platform::get(data, "wasteTimes"));
  showInfo();
  const Value& delta = platform::get(data, "data");
  if (delta.is_object()) GameConfigure::shared().updatePackage(delta);
}

// ---- Battles.

void AbyssManager::endFightNpc() {
  const Ref<AbyssManager> keep(this);
  setVisible(true);
  if (!FightManager::isFighting() || !FightManager::isWinFight()) return;
  const int type = getChooseNpcType();
  if (type == kTypeNone) return;
  switch (type) {
    case kTypeGuard1:
      GameConnection::request("deepFight", "type::1", this, VX_SEL(AbyssManager::didDeepFight));
      break;
    case kTypeGuard2:
      GameConnection::request("deepFight", "type::2", this, VX_SEL(AbyssManager::didDeepFight));
      break;
    default:
      GameConnection::request("deepFight", "type::3", this, VX_SEL(AbyssManager::didDeepFight));
      break;
  }
  removeFightData();
  checkDoor();
  if (NPCManager* npcs = NPCManager::shared()) npcs->removeNPCById(chooseNpcId_);
  chooseNpcId_ = -1;
  isEndFight_ = true;
  if (floorIndex_ >= deepBossStart_) {
    showBox();
    showInfo();
  }
  if (floorIndex_ == kTopFloor) status_ = kStatusTopDone;
}

void AbyssManager::didDeepFight(const Value& reply, const Value&) {
  const Ref<AbyssManager> keep(this);
  if (!abyssReplyGood(reply)) {
    // The beaten figure is gone here already: the server's floor is read
    // again so that what shows is what it holds.
    start();
    return;
  }
  info_["buff"] = platform::get(platform::get(reply, "d"), "buff");
  // showBuff writes the new total, then addBuffFromFight takes one off and the spark's arrival
  // puts it back: a total of 5 shows as 4 while the spark flies, then 5.
  showBuff();
  addBuffFromFight();
}

// For a first guard "gd1" is erased twice, from the "npc" names and from the record's top level.
// The names are edited in a copy that is then stored back. Without a matching name nothing
// changes.
void AbyssManager::removeFightData() {
  const std::optional<std::string> key = getKeyByChooseNpcId();
  if (!key) return;
  platform::Dict npcs = platform::dictValue(platform::get(info_, "npc"));
  npcs.erase(*key);
  info_["npc"] = std::move(npcs);
  info_.erase(*key);
  for (auto it = npcInfoArray_.begin(); it != npcInfoArray_.end(); ++it) {
    if (platform::int64Value(platform::get(*it, "npcId")) == chooseNpcId_) {
      // Erasing invalidates the iterator, so the loop must stop here.
      npcInfoArray_.erase(it);
      break;
    }
  }
}

// ---- The chest.

void AbyssManager::openBox(platform::Object*) {
  if (boxOut_) return;
  if (!gameui::Window::checkPlayerCanRun()) return;
  GameConfigure::shared().markPlayerProperty();
  // Set only after the check above has passed, so a refused press does not block the next one.
  boxOut_ = true;
  GameConnection::request("deepBox", "", this, VX_SEL(AbyssManager::didGetBox));
}

void AbyssManager::didGetBox(const Value& reply, const Value&) {
  const Ref<AbyssManager> keep(this);
  boxOut_ = false;
  if (!abyssReplyGood(reply)) {
    gameui::ShowItem::showErrorAct(platform::get(reply, "m"));
    return;
  }
  const Value& data = platform::get(reply, "d");
  showBoxOpened();
  isEndOpen_ = true;
  scheduleOnce(VX_SEL(AbyssManager::removeBoxLater), static_cast<float>(kBoxRemoveDelay));
  const Value& delta = platform::get(data, "data");
  if (delta.is_object()) {
    // The gains are worked out before updatePackage applies the same delta further down.
    if (std::optional<platform::List> gains = GameConfigure::shared().getPackageAddData(delta)) {
      if (gameui::AlertManager* alerts = gameui::AlertManager::shared())
        alerts->showReceiveItemWithArray(*gains);
    }
  }
  info_["box"] = platform::get(data, "box");
  if (delta.is_object()) GameConfigure::shared().updatePackage(delta);
  showInfo();
  // Floor 100 ends with its chest, so no figures follow; floor 99 still goes on to showMonster.
  if (floorIndex_ > 99) {
    status_ = kStatusTopDone;
    showInfo();
    return;
  }
  showMonster();
}

void AbyssManager::removeBoxLater(float) { removeBox(); }

// ---- Leaving.

void AbyssManager::doClose(platform::Object*) {
  // quitAbyss drops this manager; it lives until the call ends.
  const Ref<AbyssManager> keep(this);
  if (!gameui::onPad() && abyssWindowOpen()) return;
  if (abyssArenaOpen()) return;
  quitAbyss();
}

// ---- Figures.

std::optional<std::string> AbyssManager::getKeyByChooseNpcId() const {
  return abyssNpcKey(info_, chooseNpcId_);
}

// An id that matches no name in the record yields no key, which endFightNpc relies on to send
// nothing for kTypeNone.
int AbyssManager::getChooseNpcType() const { return abyssFigureType(getKeyByChooseNpcId()); }
