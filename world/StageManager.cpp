/*
 * Keeps a stage's progress as one kill count and drives it through timers, hooks and the monster
 * list. Starting or restoring a stage only fills the ids and the count; placing waits until the
 * quest hook and the current map both agree. A fight takes the placed monsters off the map, the
 * list is filled again when the map returns, and only then does the battle's callback raise the
 * count and take the beaten monster away. The chosen fight id survives that round trip and ties
 * the steps together. The hasMonsters_ flag tells "none placed" from "all beaten", and the end of
 * the stage rests on that difference.
 */
#include "world/StageManager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "data/GameConfigure.h"
#include "data/GameDB.h"
#include "platform/foundation/Strings.h"
#include "world/Game.h"
#include "world/MapManager.h"
#include "world/Monster.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/WorldHooks.h"
#include "world/stageMonsterText.h"

namespace {

Ref<StageManager>& stageManagerInstance() {
  static Ref<StageManager> instance;
  return instance;
}

platform::Value stageRowOf(std::int32_t stageId) { return GameDB::shared()->getStageInfo(stageId); }

// A kill count read from outside data: never below 0.
std::int32_t stageKillCountOf(const std::string& text) { return std::max(0, platform::intValueOfText(text)); }

// A monster without a parent has already left the map and is passed over.
void removeMonsterFromMap(Monster* monster) {
  if (monster && monster->parent()) monster->removeFromParentAndCleanup(true);
}

}  // namespace

// ---- Class-level

StageManager* StageManager::shared() {
  Ref<StageManager>& instance = stageManagerInstance();
  if (!instance) instance = platform::make<StageManager>();
  return instance.get();
}

// Never creates the manager, so the static queries below can ask without bringing one to life.
StageManager* StageManager::existing() { return stageManagerInstance().get(); }

void StageManager::stopAll() {
  // Taken out first: removing the monsters may call back into the class.
  const Ref<StageManager> dropped = std::move(stageManagerInstance());
  stageManagerInstance() = nullptr;
  if (dropped) {
    dropped->cancelTimers();
    dropped->removeAllMonster();
  }
  // Runs without a manager too, so a script still playing is ended either way.
  gameworld::callHook(gameworld::worldHooks().removeStageTask);
}

std::int32_t StageManager::currentStageId() {
  const StageManager* manager = existing();
  return manager ? manager->stageId() : 0;
}

bool StageManager::onTargetMap() {
  const StageManager* manager = existing();
  const MapManager* map = MapManager::existing();
  return manager && manager->mapId() == (map ? map->mapId() : 0);
}

// Compared by identity: an older quest that stops late does not unbind the one set since.
void StageManager::saveStopTask(platform::Object* task) {
  StageManager* manager = existing();
  if (manager && task && manager->task() == task) manager->task_ = {};
}

StageManager::StageManager() = default;

StageManager::~StageManager() { cancelTimers(); }

// The timer holds the manager weakly, so a pending step does not keep it alive. While the step
// runs, the locked reference does, even if the step drops the shared manager. Ids of fired timers
// stay in the list until cancelTimers.
void StageManager::after(double delay, void (StageManager::*step)()) {
  platform::WeakRef<StageManager> weak(this);
  timers_.push_back(platform::RunLoop::main().scheduleTimer(delay, false, [weak, step] {
    if (Ref<StageManager> manager = weak.lock()) (manager.get()->*step)();
  }));
}

void StageManager::cancelTimers() {
  for (platform::RunLoop::TimerId timer : timers_) platform::RunLoop::main().cancelTimer(timer);
  timers_.clear();
}

void StageManager::clearFollowTarget() {
  RoleManager* roles = RoleManager::existing();
  if (RolePlayer* player = roles ? roles->player() : nullptr) player->setFollowTarget(nullptr);
}

// ---- Starting and restoring

void StageManager::checkStageOnInit() {
  // An entry reads "stage:kills": "12:3" restores stage 12 with three monsters beaten, so index 3
  // is next. A malformed entry leaves the fields as they were. Nothing is placed here;
  // checkStageRunOnMap does that.
  const std::optional<std::string> entry = GameConfigure::shared().getUserStage();
  if (!entry) return;
  const std::vector<std::string> parts = platform::split(*entry, ':');
  if (parts.size() < 2) return;
  const std::int32_t stageId = platform::intValueOfText(parts[0]);
  if (stageId < 1) return;
  stageId_ = stageId;
  killCount_ = stageKillCountOf(parts[1]);
  mapId_ = platform::intValue(platform::get(stageRowOf(stageId), "mapId"));
}

void StageManager::startStageById(std::int32_t stageId) {
  // A stage without a row has no map to turn to: nothing starts.
  const std::int32_t mapId = platform::intValue(platform::get(stageRowOf(stageId), "mapId"));
  if (stageId < 1 || mapId < 1) return;
  // Must come before the fields are filled, since it zeroes them. A stage without a record of its
  // own thus starts at 0 kills.
  cleanStageData();
  stageId_ = stageId;
  if (const std::optional<std::string> entry = GameConfigure::shared().getUserStageByStageId(stageId)) {
    const std::vector<std::string> parts = platform::split(*entry, ':');
    if (parts.size() >= 2) killCount_ = stageKillCountOf(parts[1]);
  }
  GameConfigure::shared().setUserStage(stageId_, killCount_);
  mapId_ = mapId;
  if (Game* game = Game::existing()) game->trunToMap(mapId_, nullptr, {});
}

void StageManager::setTask(platform::Object* task) {
  task_ = platform::WeakRef<platform::Object>(task);
  checkStageRunOnMap();
}

void StageManager::setOther(const platform::List& other) { other_ = other; }

// ---- Placing

void StageManager::checkStageRunOnMap() {
  if (!gameworld::askHook(gameworld::worldHooks().checkStageMonsterInit, false)) return;
  const MapManager* map = MapManager::existing();
  if (stageId_ <= 0 || !map || map->mapId() != mapId_) return;
  // The flag is tested, not the list: a stage whose monsters are all beaten counts as placed and
  // is not loaded twice.
  if (hasMonsters_) return;
  loadStageData();
}

void StageManager::loadStageData() {
  const gameworld::WorldHooks& hooks = gameworld::worldHooks();
  NPCManager::shared()->clearAllNPC();
  const bool won = gameworld::askHook(hooks.isWinFight, false);
  // A chosen fight id here means the map is being shown again after a battle. After one not won,
  // the player is moved to the start point.
  if (chooseFightId_ > 0 && !won) {
    if (RoleManager* roles = RoleManager::existing()) roles->movePlayerToStartPoint();
  }

  const std::vector<std::string> entries =
      stageMonsterEntries(platform::stringValue(platform::get(stageRowOf(stageId_), "monster")));
  totalCount_ = static_cast<std::int32_t>(entries.size());
  monsters_.clear();
  hasMonsters_ = true;
  // With five entries and a kill count of 2, the total is 5 and indexes 2, 3 and 4 are placed. The
  // index is the position in the row, not in the list, so skipped entries do not shift it.
  for (std::size_t index = static_cast<std::size_t>(killCount_); index < entries.size(); ++index) {
    if (entries[index].empty()) continue;
    Ref<Monster> monster = Monster::getMonsterByStageData(platform::split(entries[index], ':'));
    if (!monster) continue;
    monster->setIndex(static_cast<std::int32_t>(index));
    monsters_.push_back(std::move(monster));
  }

  startMonsterAction(true);
  // After a win the count is raised only later, in endFight, so the beaten monster has just been
  // placed again. It is kept still until removeTargetMonster takes it away.
  if (won && chooseFightId_ > 0) {
    if (Monster* fought = getFightMonster()) fought->startMonsterAction(false);
  }
  // Also ends a stage restored with its full count: the list is then empty and no battle would
  // bring the check.
  after(kStageOverDelay, &StageManager::checkStageOver);
}

// ---- Battles

bool StageManager::mayFight(const Monster* monster) const {
  if (!monster || !hasMonsters_) return true;
  for (const Ref<Monster>& listed : monsters_) {
    if (listed.get() == monster) return monster->index() == killCount_;
  }
  return true;
}

void StageManager::startFight(std::int32_t fightId) {
  Monster* monster = nullptr;
  // No battle starts while a stage script (or a quest dialogue) plays: the
  // script's end would act on the new battle, and the new battle's own
  // "before" script could not play. The monster gives up its catch and
  // watches again; it may catch the player once the script is over.
  if (gameworld::askHook(gameworld::worldHooks().isTaskTalking, false)) {
    if (hasMonsters_) {
      for (const Ref<Monster>& listed : monsters_) {
        if (listed->fightId() == fightId) listed->watchAgain();
      }
    }
    return;
  }
  if (hasMonsters_) {
    for (const Ref<Monster>& listed : monsters_) {
      if (listed->fightId() == fightId) {
        monster = listed.get();
        break;
      }
    }
  }
  // Only the next monster in the count starts its battle.
  if (monster && !mayFight(monster)) return;
  // Stored even when no listed monster has this id, so battles from outside the stage use the same
  // path.
  chooseFightId_ = fightId;
  if (monster) monster->startMonsterAction(false);
  const platform::Value* before = monster ? scriptFor(monster->index(), "before") : nullptr;
  if (before) {
    const gameworld::WorldHooks& hooks = gameworld::worldHooks();
    if (hooks.showStageTask) {
      // The script's end calls intoFight; without the hook nothing would call it, hence the direct
      // call below.
      hooks.showStageTask(*before, this, VX_SEL(StageManager::intoFight));
    } else {
      intoFight();
    }
    return;
  }
  after(kIntoFightDelay, &StageManager::intoFight);
}

void StageManager::intoFight() {
  // Clears the placed flag but keeps stageId_, killCount_ and chooseFightId_, which the next
  // loadStageData and endFight read.
  removeAllMonster();
  const gameworld::WorldHooks& hooks = gameworld::worldHooks();
  if (hooks.startFightByIdWithCall) hooks.startFightByIdWithCall(chooseFightId_, this, VX_SEL(StageManager::endFight));
}

void StageManager::endFight() {
  const Ref<StageManager> keep(this);
  // The stage was cleared while its battle ran: nothing to count.
  if (stageId_ < 1) return;
  // A battle not won leaves the count and the chosen id alone, so the same monster is still the
  // next one.
  if (!gameworld::askHook(gameworld::worldHooks().isWinFight, false)) {
    if (RoleManager* roles = RoleManager::existing()) roles->movePlayerToStartPoint();
    return;
  }
  ++killCount_;
  // Written before the "behind" script plays, so the kill is on record even if the script never
  // finishes.
  GameConfigure::shared().setUserStage(stageId_, killCount_);
  Monster* fought = getFightMonster();
  if (fought) fought->startMonsterAction(false);
  // What the removal after the "behind" script is for: this battle and its
  // monster, whatever happens on the map while the script plays.
  beatenFightId_ = chooseFightId_;
  beatenIndex_ = fought ? fought->index() : -1;
  const platform::Value* behind = fought ? scriptFor(fought->index(), "behind") : nullptr;
  const gameworld::WorldHooks& hooks = gameworld::worldHooks();
  if (behind && hooks.showStageTask) {
    clearFollowTarget();
    hooks.showStageTask(*behind, this, VX_SEL(StageManager::removeTargetMonster));
    return;
  }
  if (behind) clearFollowTarget();
  removeTargetMonster();
}

void StageManager::removeTargetMonster() {
  // Only the monster the won battle was fought with goes, and only that
  // battle's id is forgotten: a battle chosen since keeps its own.
  // Without a won battle on record, the chosen battle's monster.
  const bool recorded = beatenFightId_ != 0 || beatenIndex_ >= 0;
  // Each value is taken out as it is read, so a second call does not remove the same win twice. If
  // battle 70 was won and 71 chosen during the script, 70 is compared with 71 below and the choice
  // stays.
  const std::int32_t beatenFightId = recorded ? std::exchange(beatenFightId_, 0) : chooseFightId_;
  const std::int32_t beatenIndex = std::exchange(beatenIndex_, -1);
  Monster* beaten = recorded ? nullptr : getFightMonster();
  if (recorded && hasMonsters_ && beatenIndex >= 0) {
    for (const Ref<Monster>& monster : monsters_) {
      if (monster->index() == beatenIndex) {
        beaten = monster.get();
        break;
      }
    }
  }
  if (beaten) {
    // Holds the monster while both the map and the list let go of it.
    const Ref<Monster> keep(beaten);
    removeMonsterFromMap(beaten);
    monsters_.erase(std::find(monsters_.begin(), monsters_.end(), keep));
  }
  if (chooseFightId_ == beatenFightId) chooseFightId_ = 0;
  checkStageOver();
}

void StageManager::checkStageOver() {
  // During a battle the list is empty because the monsters were taken off; without this test that
  // would pass for a finished stage.
  if (!hasMonsters_) return;
  if (!monsters_.empty()) {
    // The list is in index order, so its front is the next to beat. When the count is full but the
    // last monster still awaits its removal, no target is set.
    if (killCount_ < totalCount_) {
      RoleManager* roles = RoleManager::existing();
      if (RolePlayer* player = roles ? roles->player() : nullptr) player->setFollowTarget(monsters_.front().get());
    }
    return;
  }
  const std::int32_t stageId = stageId_;
  // A refusal, or no hook, leaves the stage and its record in place for a later check.
  if (!gameworld::askHook(gameworld::worldHooks().endStageStep, false, stageId)) return;
  GameConfigure::shared().removeUserStage(stageId);
  cleanStageData();
}

const platform::Value* StageManager::scriptFor(std::int32_t index, const char* key) const {
  for (const platform::Value& entry : other_) {
    if (platform::intValue(platform::get(entry, "index")) != index) continue;
    if (!entry.is_object()) continue;
    const auto found = entry.as_object().find(key);
    // An entry lacking the key, or holding null, does not end the search. The pointer leads into
    // other_ and is good only until that list is replaced or cleared.
    if (found != entry.as_object().end() && !found->value().is_null()) return &found->value();
  }
  return nullptr;
}

// ---- The rest

CGPoint StageManager::getTracePoint() const {
  if (!hasMonsters_ || monsters_.empty()) return CGPoint{-1, -1};
  return monsters_.front()->point();
}

bool StageManager::checkHasMonsters() const { return hasMonsters_ && !monsters_.empty(); }

void StageManager::cleanStageMapData() { removeAllMonster(); }

void StageManager::cleanStageData() {
  removeAllMonster();
  // Otherwise a pending intoFight could still start a battle for the cleared stage.
  cancelTimers();
  stageId_ = 0;
  mapId_ = 0;
  totalCount_ = 0;
  killCount_ = 0;
  other_.clear();
  task_ = {};
  chooseFightId_ = 0;
  beatenFightId_ = 0;
  beatenIndex_ = -1;
}

Monster* StageManager::getFightMonster() const {
  if (!hasMonsters_) return nullptr;
  for (const Ref<Monster>& monster : monsters_) {
    if (monster->fightId() == chooseFightId_) return monster.get();
  }
  return nullptr;
}

void StageManager::startMonsterAction(bool start) {
  if (!hasMonsters_) return;
  for (const Ref<Monster>& monster : monsters_) monster->startMonsterAction(start);
}

void StageManager::removeAllMonster() {
  // Taken out first: a monster leaving the map may call back into the manager.
  const std::vector<Ref<Monster>> removed = std::move(monsters_);
  monsters_.clear();
  // Lowered before the monsters leave, so a call coming back meanwhile sees none placed. The stage
  // fields stay, which lets checkStageRunOnMap place them again.
  hasMonsters_ = false;
  for (const Ref<Monster>& monster : removed) removeMonsterFromMap(monster.get());
}
