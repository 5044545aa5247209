#pragma once
// What the game scene and the world layer need of the features above the
// world (battle, quests, social, guild, dungeons, mini-games, events) and of
// start-up services not built yet. The features stand on the world, so the
// world reaches them only through these slots, which the client fills at
// start (main/installWorldHooks.cpp). An empty slot does nothing and answers
// its default.

#include <functional>
#include <string>
#include <utility>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/Value.h"

class RolePlayer;
class VxNode;

namespace gameworld {

struct WorldHooks {
  // ---- Battle.
  std::function<bool()> isFighting;               // default NO
  std::function<void(bool)> setFightIsPlay;       // the running battle plays or stops
  std::function<void()> checkEndFight;            // the map is back after a battle
  std::function<void()> stopFight;                // FightManager::stopAll
  std::function<void(int fightId)> startFightById;  // an NPC's battle, no target; default: no battle
  // A stage monster's battle (FightManager::startFightById:target:call:):
  // `call` is performed on `target` (not held) once the map is back.
  std::function<void(int fightId, platform::Object* target, const platform::Selector<>& call)>
      startFightByIdWithCall;
  std::function<bool()> isWinFight;               // FightManager::isWinFight; default NO

  // ---- Quests.
  std::function<void()> startTasks;               // TaskManager::start
  std::function<void()> stopTasks;                // TaskManager::stopAll
  std::function<void()> checkTaskStepByInit;      // TaskManager::checkStepStatusByInit
  std::function<void()> checkTaskStepByOver;      // TaskManager::checkStepStatusByOver
  std::function<void()> stopStageTask;            // StageTask::stopAll
  std::function<void(int stageId)> startStageById;  // an NPC's stage; default: nothing starts
  // TaskManager::checkStageMonsterInit: the running quest step is a stage
  // step, so a started stage places its monsters; default NO.
  std::function<bool()> checkStageMonsterInit;
  // The running quest (TaskManager::runingTask) at a stage step (action 9)
  // of this stage ends that step (Task::endStep) and answers YES; default NO.
  std::function<bool(int stageId)> endStageStep;
  // StageTask::show:target:call:: plays a stage script, then performs `call`
  // on `target` (not held). Empty: `call` is performed at once.
  std::function<void(const platform::Value& script, platform::Object* target, const platform::Selector<>& call)>
      showStageTask;
  std::function<void()> removeStageTask;          // StageTask::remove
  std::function<bool()> checkCanSkipChapter;      // TaskManager::checkCanSkipChapter; default NO
  std::function<void()> skipChapter;              // TaskManager::skipChapter
  std::function<void()> checkTaskStepRunning;     // TaskManager::checkStepRuning
  // The quest tracker (TaskPattern) beside the HUD.
  std::function<void()> checkTaskPattern;         // TaskPattern::shared checkStatus
  std::function<void()> closeTaskPattern;         // TaskPattern::close
  std::function<void()> detachTaskPattern;        // TaskPattern::display
  std::function<void()> relayTaskPattern;         // changeUI, when the tracker exists
  std::function<void(int taskId, int step, int type)> updateTaskPattern;  // updateStatus:taskStep:type:
  std::function<void()> endTaskPatternPointOut;   // endPointOut
  std::function<void()> stopTask;                 // TaskManager::stopTask, the quest walk stops
  std::function<bool()> isTaskTalking;            // a quest dialogue or stage script talks; default NO
  std::function<void()> executeTask;              // TaskManager::executeTask, the current quest runs
  std::function<void()> freeTaskStep;             // TaskManager::freeTaskStep
  // TaskManager::completeList exists and lacks the quest; default NO.
  std::function<bool(int taskId)> isTaskUncompleted;
  // A walk of the own player starts towards this tile (RoleManager::movePlayerTo): a
  // running quest walk that does not lead there is no longer under way (Task::checkPlayerWalk).
  std::function<void(const platform::Point& tile)> checkTaskWalk;

  // ---- Social.
  std::function<void()> clearChatHistory;         // ListenChatData::startGame (the game start)
  std::function<void()> startMail;                // GameMail::start
  std::function<void()> stopMail;                 // GameMail::stopAll
  std::function<void()> stopSocial;               // SocialHelper::stopAll
  std::function<int(int type)> mailCountByType;   // GameMail::shared getCountByType:; default 0
  // The action ring around another player's figure (RoleOption): a tap on a
  // figure binds it, a tap elsewhere unbinds it (null), a figure that leaves
  // the map is let go, the game's end stops it.
  std::function<void(RolePlayer* figure)> bindRoleOption;     // RoleOption::binding:
  std::function<void(RolePlayer* figure)> setRoleOptionRole;  // RoleOption::setRole:
  std::function<RolePlayer*()> roleOptionRole;                // RoleOption::role; default null
  std::function<void()> stopRoleOption;                       // RoleOption::stopAll
  // The HUD's chat strip (LowerLeftChat::node), tag 1002 of the HUD root;
  // empty: the HUD puts a bare layer there.
  std::function<Ref<VxNode>()> makeChatStrip;
  // The HUD's mail-button column (part 1004), a new MailList; empty: the HUD
  // stands a bare transparent layer in its place.
  std::function<Ref<VxNode>()> makeMailColumn;

  // ---- Heroes.
  // PlayerPanel::setShowRole:, before the hero panel opens (0: the player's
  // own hero).
  std::function<void(int)> setPlayerPanelShowRole;

  // The map has been loaded and is shown (the end of Game::checkSystemByMapOver):
  // the client's switches that put windows up on arriving somewhere.
  std::function<void()> mapShown;

  // ---- Guild.
  std::function<void()> stopUnion;                // UnionManager::stopAll
  std::function<void()> checkUnionStatus;         // UnionManager::checkStatus
  // UnionManager::quitUnion, the HUD's back button on a guild map (type 7);
  // empty: the back button returns to the previous map itself.
  std::function<void()> quitUnion;
  std::function<bool()> isUnionPracticeShown;     // the practice team screen is open; default NO
  // A chat link's practice team (UnionPracticeCreatJoin::joinTeam:tbid:).
  std::function<void(int teamId, int boxId)> joinPracticeTeam;

  // ---- Dungeons, bosses and arena.
  std::function<void()> stopTimeBox;
  std::function<void()> checkTimeBoxStatus;
  std::function<void(bool)> visibleTimeBox;      // TimeBox::visibleTimeBox:
  std::function<void()> stopAbyss;
  std::function<void()> checkAbyssStatus;
  // AbyssManager::quitAbyss, the HUD's back button on an abyss floor (type 6);
  // empty: the back button returns to the previous map itself.
  std::function<void()> quitAbyss;
  std::function<void()> startWorldBoss;
  std::function<void()> stopWorldBoss;
  std::function<void()> checkWorldBossStatus;
  std::function<void()> updateWorldBossTips;      // WorldBossTips::updateStatus
  // The world boss start banner's box in world points where it comes to rest
  // (WorldBossTips::restingBox); an empty box while none is up. The sitting
  // panel stands clear of it.
  std::function<platform::Rect()> worldBossTipsBox;
  std::function<void()> startUnionBoss;
  std::function<void()> stopUnionBoss;
  std::function<void()> checkUnionBossStatus;
  std::function<void()> enterTimeBox;            // TimeBox::enterTimeBox, the function bar's button
  std::function<void()> enterArena;              // Arena::enterArena, the function bar's button
  std::function<void()> stopArena;               // Arena::stopAll: the reopening after a battle cancelled
  // The bosses' maps let the function bar take taps; default YES.
  std::function<bool()> checkWorldBossTouch;     // WorldBossManager::checkWorldBossTouch
  std::function<bool()> checkAllyBossTouch;      // UnionBossManager::checkAllyBossTouch

  // ---- Mini-games.
  std::function<void()> stopFishing;
  std::function<bool()> isFishing;                // default NO
  std::function<void()> checkFishingStatus;
  std::function<void()> stopMining;
  std::function<void()> stopFoodHall;
  std::function<bool()> isMiningLoading;          // MiningManager::isShowLoading; default NO
  std::function<void()> checkMiningStatus;
  std::function<bool()> isMining;                 // MiningManager::isMining; default NO
  std::function<bool()> isCashCowOpen;            // CashCowManager::checkOpenSystem; default NO

  // ---- Items.
  std::function<void()> showFoodHall;             // EatFoot::show, an NPC's food hall

  // ---- Events.
  std::function<void()> checkStartActivity;       // GameActivity::checkStartActivity
  std::function<void()> stopActivity;             // GameActivity::stopAll
  std::function<void()> checkMaxHasLuckTime;      // ActivityEDLogin::checkMaxhasLuckTime

  // ---- Start-up services not built yet: tracking, support tickets, the
  // in-app browser, the channel's user-info report.
  std::function<void()> sendTracking;             // AdServiceHelper::sendTracking
  std::function<void(const platform::Dict& loginInfo, const std::string& baseUri)> startReporter;
  std::function<void()> stopReporter;             // GameReporter::stopAll
  std::function<void()> hideReporter;             // the ticket screen hidden
  std::function<void()> hideBrowser;              // InAppBrowser::hide
};

// The process's hooks. Tests set them through ScopedWorldHooks.
WorldHooks& worldHooks();

// Calls the slot when it is filled.
template <class F, class... Args>
void callHook(const F& slot, Args&&... args) {
  if (slot) slot(std::forward<Args>(args)...);
}

// The slot's answer, or `fallback` when it is empty.
template <class R, class F, class... Args>
R askHook(const F& slot, R fallback, Args&&... args) {
  return slot ? slot(std::forward<Args>(args)...) : fallback;
}

// Replaces the hooks for its lifetime and puts the previous ones back.
class ScopedWorldHooks {
 public:
  explicit ScopedWorldHooks(WorldHooks hooks = {}) : saved_(worldHooks()) { worldHooks() = std::move(hooks); }
  ~ScopedWorldHooks() { worldHooks() = std::move(saved_); }
  ScopedWorldHooks(const ScopedWorldHooks&) = delete;
  ScopedWorldHooks& operator=(const ScopedWorldHooks&) = delete;
  WorldHooks* operator->() { return &worldHooks(); }

 private:
  WorldHooks saved_;
};

}  // namespace gameworld
