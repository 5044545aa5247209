#pragma once
// The running stage: a quest episode on a map full of monsters that the
// player beats one after another, each through a battle. The manager reads
// the stage row, places the monsters not beaten yet when the stage's map is
// shown and its quest step runs, starts a monster's battle when it catches
// the player, counts the kills in the player record ("stage"), hands the
// quest's scripts before and after a monster's battle to the quests, points
// the player at the next monster, and ends the quest step when the last
// monster is beaten.
//
// Progress is a count: the monsters with an index below the kill count are
// never placed again. So only the monster whose index equals the kill count
// may start a battle; the others patrol and never chase or attack.
//
// What it needs of the battle and the quests goes through the world hooks
// (world/WorldHooks.h). At most one manager exists; stopAll drops it. Its
// delays run on the main run loop's timers (the clock object). Main thread
// only.

#include <cstdint>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/foundation/WeakRef.h"

class Monster;

class StageManager : public platform::Object {
 public:
  // Seconds from placing the monsters to the stage-end check, and from a
  // battle's start without a script to the battle.
  static constexpr double kStageOverDelay = 0.38;
  static constexpr double kIntoFightDelay = 0.01;
  // The quest step action of a stage step.
  static constexpr int kStageStepAction = 9;

  // ---- Class-level ----
  static StageManager* shared();
  static StageManager* existing();
  // Drops the manager (its monsters leave the map) and ends a running stage
  // script.
  static void stopAll();
  // The running stage's id; 0 without a manager.
  static std::int32_t currentStageId();
  // YES when a manager exists and its map is the current map.
  static bool onTargetMap();
  // Unbinds the stage's quest when it is `task`.
  static void saveStopTask(platform::Object* task);

  StageManager();
  ~StageManager() override;

  // Restores the current stage from the player record.
  void checkStageOnInit();
  // Starts a stage: its kill count from the record, the record written, and
  // the game turns to its map.
  void startStageById(std::int32_t stageId);
  // The stage's quest (not held) and then a check of the monsters.
  void setTask(platform::Object* task);
  platform::Object* task() const { return task_.lock().get(); }
  // The quest step's stage scripts ({"index", "before", "behind"}); a copy
  // is kept.
  void setOther(const platform::List& other);
  const platform::List& other() const { return other_; }

  // Places the monsters when the stage's quest step runs, the stage's map is
  // shown and none are placed yet.
  void checkStageRunOnMap();
  void loadStageData();

  // ---- Battles ----
  // A monster caught the player: its battle starts (after its "before"
  // script). Only the monster whose index equals the kill count may start
  // one; any other fight id is ignored.
  // None starts while a stage script or a quest dialogue plays: the
  // monster then watches again.
  void startFight(std::int32_t fightId);
  void intoFight();
  // The battle's callback (the map is back and the monsters placed again).
  void endFight();
  // Removes the monster of the battle won last (after its "behind" script)
  // and forgets that battle's id, not a battle chosen since.
  void removeTargetMonster();
  // With no monsters left, ends the stage's quest step and the stage;
  // otherwise points the player at the next monster.
  void checkStageOver();

  // Whether a monster may start a battle: a monster of this stage only when
  // its index equals the kill count; any other monster (a boss display) may.
  bool mayFight(const Monster* monster) const;

  // ---- The rest ----
  // The home tile of the first listed monster; (-1, -1) without monsters.
  CGPoint getTracePoint() const;
  bool checkHasMonsters() const;
  // Removes the monsters (the world layer removes the map).
  void cleanStageMapData();
  // Everything cleared: monsters, ids, counts, scripts, quest, battle.
  void cleanStageData();
  // The first listed monster whose fight id is the chosen battle's.
  Monster* getFightMonster() const;
  void startMonsterAction(bool start);
  void removeAllMonster();

  std::int32_t stageId() const { return stageId_; }
  void setStageId(std::int32_t stageId) { stageId_ = stageId; }
  std::int32_t mapId() const { return mapId_; }
  void setMapId(std::int32_t mapId) { mapId_ = mapId; }
  std::int32_t totalCount() const { return totalCount_; }
  std::int32_t killCount() const { return killCount_; }
  std::int32_t chooseFightId() const { return chooseFightId_; }
  // The monsters on the map; null while none are placed (not an empty list).
  const std::vector<Ref<Monster>>* monsters() const { return hasMonsters_ ? &monsters_ : nullptr; }

 private:
  // The script list's entry for a monster index with `key`; null when none.
  const platform::Value* scriptFor(std::int32_t index, const char* key) const;
  void after(double delay, void (StageManager::*step)());
  void cancelTimers();
  static void clearFollowTarget();

  std::int32_t stageId_ = 0;
  std::int32_t mapId_ = 0;
  std::int32_t totalCount_ = 0;
  std::int32_t killCount_ = 0;
  platform::List other_;
  std::vector<Ref<Monster>> monsters_;
  bool hasMonsters_ = false;
  platform::WeakRef<platform::Object> task_;
  std::int32_t chooseFightId_ = 0;
  // The won battle whose monster waits for its "behind" script to end:
  // its fight id and the monster's index (-1 for none).
  std::int32_t beatenFightId_ = 0;
  std::int32_t beatenIndex_ = -1;
  std::vector<platform::RunLoop::TimerId> timers_;
};
