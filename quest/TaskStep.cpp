// The execution side of a quest: how the running quest moves through its
// step script. Every action in the world goes through a step proxy of the
// quest manager, whose end comes back here only while the same step still
// runs.

#include "quest/Task.h"

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "hud/GameUI.h"
#include "platform/foundation/WeakRef.h"
#include "quest/TaskManager.h"
#include "quest/TaskTalk.h"
#include "quest/UnlockAlert.h"
#include "ui/InfoAlert.h"
#include "ui/Window.h"
#include "world/Game.h"
#include "world/GameNPC.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"
#include "world/RolePlayer.h"
#include "world/StageManager.h"
#include "world/WorldHooks.h"

namespace {

using platform::Value;

// The unlock id whose step enters the chapter challenge, and the tutorial
// step it moves past.
constexpr std::int32_t kTaskStepChallengeUnlock = 8;
constexpr std::int32_t kTaskStepChallengeIntroStep = 24;

const Value& taskStepDataOf(const Value& step) { return platform::get(step, "data"); }

std::int32_t taskStepDataInt(const Value& step, std::string_view key) {
  return platform::intValue(platform::get(taskStepDataOf(step), key));
}

RolePlayer* taskStepPlayer() {
  RoleManager* roles = RoleManager::existing();
  return roles ? roles->player() : nullptr;
}

std::int32_t taskStepCurrentMapId() {
  const MapManager* map = MapManager::existing();
  return map ? map->mapId() : 0;
}

// The game runs and its map is still being loaded (or is away for a
// battle): what a step does there would not be seen.
bool taskStepMapLoading() {
  const MapManager* map = MapManager::existing();
  return Game::checkIsInGameing() && map && !map->isLoadMapOver();
}

}  // namespace

void Task::setIsDoingStep(bool value) { isDoingStep_ = value; }

void Task::performAfter(double delay, void (Task::*operation)()) {
  platform::WeakRef<Task> weak(this);
  performs_.push_back(platform::RunLoop::main().scheduleTimer(delay, false, [weak, operation] {
    if (Ref<Task> task = weak.lock()) (task.get()->*operation)();
  }));
}

void Task::cancelPerforms() {
  for (platform::RunLoop::TimerId timer : performs_) platform::RunLoop::main().cancelTimer(timer);
  performs_.clear();
}

// ---- Starting and running

void Task::start(bool byPlayer) {
  if (isDone()) return;
  loadStepData();
  checkStatus();
  if (type_ == kTypeOffer) {
    runStep();
    return;
  }
  if (type_ != kTypeMain && type_ != kTypeBranch && type_ != kTypeHidden) return;
  if (execute_ == 1) {
    // Right after entering the game the player taps the tracker once before
    // an automatic step runs.
    Game* game = Game::existing();
    if (game && game->bStartGame()) {
      game->setBStartGame(false);
      if (!byPlayer) return;
    }
    runStep();
    return;
  }
  if (currentAction_ == kActionAddNpc || currentAction_ == kActionOpenMap ||
      currentAction_ == kActionOpenExternalMap) {
    performAfter(kAutoStartDelay, &Task::runStep);
    return;
  }
  // Every other step waits for the player (doTask); the tap that started
  // the quest is that player's tap.
  if (byPlayer) doTask();
}

void Task::runStep() {
  if (!TaskManager::isCanRunTask() || isDone()) return;
  if (taskStepMapLoading()) {
    // Carried out once the map is shown (TaskManager::checkStepStatusByOver).
    waitsForMap_ = true;
    return;
  }
  waitsForMap_ = false;
  isDoingStep_ = false;
  void (Task::*operation)() = nullptr;
  switch (currentAction_) {
    case kActionTalk: operation = &Task::doStepTalk; break;
    case kActionMove: operation = &Task::doStepMove; break;
    case kActionMoveToNPC: operation = &Task::doStepMoveToNPC; break;
    case kActionAddNpc: operation = &Task::doStepAddNPC; break;
    case kActionMoveNpc: operation = &Task::doStepMoveNPC; break;
    case kActionRemoveNpc: operation = &Task::doStepRemoveNPC; break;
    case kActionEffects: operation = &Task::doStepEffects; break;
    case kActionUnlock: operation = &Task::doStepUnlock; break;
    case kActionStage: operation = &Task::doStepStage; break;
    case kActionFight: operation = &Task::doStepFight; break;
    case kActionFightAction: operation = &Task::doStepFightShow; break;
    case kActionOpenMap: operation = &Task::doStepUpdateMap; break;
    case kActionOpenExternalMap: operation = &Task::doStepOpenExternalMap; break;
    default: return;
  }
  performAfter(kStepOperationDelay, operation);
}

// ---- The steps

void Task::doStepTalk() {
  TaskManager* manager = TaskManager::existing();
  if (!manager) return;
  // A dialogue already on screen is left alone. It may be this step's own,
  // opened by a walk that arrived while this operation waited for its delay
  // (a tracker tap during the walk runs the step again): taking the step's
  // guard for a new walk now would leave that dialogue's end acting on
  // nothing, and the step would never end. Another dialogue (a stage
  // script's) would refuse this one anyway; the step then waits for the tap.
  if (TaskTalk::isTalking()) {
    const TaskManager::ProxyToken& guard = manager->proxyToken();
    isDoingStep_ = guard.generation != 0 && guard.userTaskId == userTaskId_ && guard.step == step_;
    return;
  }
  isDoingStep_ = true;
  const Value& ret = platform::get(runingStepData_, "ret");
  const std::int32_t mapId = platform::intValue(platform::get(ret, "mid"));
  std::int32_t npcId = platform::intValue(platform::get(ret, "nid"));
  if (mapId > 0) {
    if (taskStepCurrentMapId() != mapId) {
      manager->proxy_TaskTurnToMap(mapId, this);
      return;
    }
  } else if (npcId < 1) {
    // A talk that names neither map nor NPC right after the walk to an NPC
    // is that NPC's talk (the walk's step may have ended before the game was
    // entered again, with the player back at the map's start).
    const auto [walkMapId, walkNpcId] = parentMoveToNpcPlace();
    if (walkMapId == taskStepCurrentMapId()) npcId = walkNpcId;
  }
  // The NPC on the map the player is on, whether the talk names that map or
  // none: the dialogue opens when he stands by it.
  NPCManager* npcs = NPCManager::shared();
  if (GameNPC* npc = npcId > 0 ? npcs->getNPCById(npcId) : nullptr) {
    if (RolePlayer* player = taskStepPlayer()) player->setTargetPoint(npc->position());
    npcs->unSelectNPC();
    npc->setIsSelected(true);
    manager->proxy_TaskPlayerMove(npc->getPlayerPoint(), this);
    return;
  }
  // No NPC to go to, or it is not on this map: the dialogue opens here.
  endDoStepTalk();
}

void Task::endDoStepTalk() {
  if (currentAction_ != kActionTalk) return;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskTalk(this);
}

void Task::doStepMove() {
  TaskManager* manager = TaskManager::existing();
  MapManager* map = MapManager::existing();
  if (!manager || !map) return;
  isDoingStep_ = true;
  const Value& data = taskStepDataOf(runingStepData_);
  const std::int32_t mapId = platform::intValue(platform::get(data, "mapId"));
  if (map->mapId() != mapId) {
    manager->proxy_TaskTurnToMap(mapId, this);
    return;
  }
  const CGPoint position = map->getTileToPosition(stepTile(data));
  RoleManager* roles = RoleManager::existing();
  if (roles && roles->getPointDistanceWithPlayer(position) > kMovingAlertDistance) gameui::MovingAlert::showBanner();
  if (RolePlayer* player = taskStepPlayer()) player->setTargetPoint(position);
  manager->proxy_TaskPlayerMove(position, this);
}

void Task::doStepMoveToNPC() {
  TaskManager* manager = TaskManager::existing();
  if (!manager) return;
  isDoingStep_ = true;
  const Value& data = taskStepDataOf(runingStepData_);
  const std::int32_t mapId = platform::intValue(platform::get(data, "mapId"));
  if (taskStepCurrentMapId() != mapId) {
    manager->proxy_TaskTurnToMap(mapId, this);
    return;
  }
  NPCManager* npcs = NPCManager::shared();
  GameNPC* npc = npcs->getNPCById(platform::intValue(platform::get(data, "npcId")));
  if (!npc) {
    // The step waits for the tracker tap.
    isDoingStep_ = false;
    return;
  }
  const CGPoint standPoint = npc->getPlayerPoint();
  RoleManager* roles = RoleManager::existing();
  if (roles && roles->getPointDistanceWithPlayer(standPoint) > kMovingAlertDistance) {
    gameui::MovingAlert::showBanner();
  }
  npcs->unSelectNPC();
  npc->setIsSelected(true);
  if (RolePlayer* player = taskStepPlayer()) player->setTargetPoint(npc->position());
  manager->proxy_TaskPlayerMove(standPoint, this);
}

void Task::doStepAddNPC() {
  isDoingStep_ = true;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskAddNPC(this);
}

void Task::doStepMoveNPC() {
  isDoingStep_ = true;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskMoveNPC(this);
}

void Task::doStepRemoveNPC() {
  isDoingStep_ = true;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskRemoveNPC(this);
}

void Task::doStepEffects() {
  isDoingStep_ = true;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskEffects(this);
}

void Task::doStepUnlock() {
  isDoingStep_ = true;
  const std::int32_t unlockId = taskStepDataInt(runingStepData_, "unlockID");
  if (!GameConfigure::shared().checkPlayerFunction(unlockId)) {
    // The unlock alert opens the function; its end brings the step back here.
    if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskUnlock(this);
    return;
  }
  if (unlockId < 1 || unlockId > 8 || unlockId == 4 || unlockId == 5) {
    endStep();
    return;
  }
  if (unlockId == kTaskStepChallengeUnlock) {
    // Done when the chapter challenge is left.
    if (Intro* intro = Intro::existing()) intro->removeCurrenTipsAndNextStep(kTaskStepChallengeIntroStep);
    if (gameworld::worldHooks().enterTimeBox) gameworld::worldHooks().enterTimeBox();
    return;
  }
  // Done when a window closes.
  gameui::Window::shared()->showWindowByUnlock(unlockId);
}

void Task::doStepOpenExternalMap() {
  if (currentAction_ != kActionOpenExternalMap) return;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskUpdateMap(this);
}

void Task::doStepUpdateMap() {
  if (currentAction_ != kActionOpenMap) return;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskUpdateMap(this);
}

std::pair<std::int32_t, std::int32_t> Task::parentMoveToNpcPlace() const {
  if (parentAction_ != kActionMoveToNPC) return {0, 0};
  const Value previous = getStepDataByIndex(step_ - 1);
  return {taskStepDataInt(previous, "mapId"), taskStepDataInt(previous, "npcId")};
}

void Task::walkToParentNpcThen(void (Task::*arrived)()) {
  TaskManager* manager = TaskManager::existing();
  if (!manager) return;
  const auto [mapId, npcId] = parentMoveToNpcPlace();
  if (taskStepCurrentMapId() != mapId) {
    manager->proxy_TaskTurnToMap(mapId, this);
    return;
  }
  NPCManager* npcs = NPCManager::shared();
  npcs->unSelectNPC();
  GameNPC* npc = npcs->getNPCById(npcId);
  if (!npc) {
    // Without its NPC the step begins where the player stands.
    (this->*arrived)();
    return;
  }
  npc->setIsSelected(true);
  manager->proxy_TaskPlayerMove(npcs->getNPCPointById(npcId), this);
}

void Task::doStepStage() {
  const std::int32_t stageId = taskStepDataInt(runingStepData_, "sid");
  if (StageManager::currentStageId() == stageId && StageManager::onTargetMap()) return;
  if (parentAction_ != kActionMoveToNPC) {
    doStepStageEnd();
    return;
  }
  walkToParentNpcThen(&Task::doStepStageEnd);
}

void Task::doStepStageEnd() {
  if (currentAction_ != kActionStage) return;
  const std::int32_t stageId = taskStepDataInt(runingStepData_, "sid");
  if (StageManager::currentStageId() == stageId && StageManager::onTargetMap()) return;
  if (TaskManager::isTaskManagerRobot()) {
    endStep();
    return;
  }
  StageManager* stages = StageManager::shared();
  stages->startStageById(stageId);
  stages->setTask(this);
  stages->setOther(platform::listValue(platform::get(taskStepDataOf(runingStepData_), "process")));
}

void Task::doStepFight() {
  if (parentAction_ != kActionMoveToNPC) {
    performAfter(kFightWithoutWalkDelay, &Task::doStepFightEnd);
    return;
  }
  walkToParentNpcThen(&Task::doStepFightEnd);
}

void Task::doStepFightEnd() {
  // A battle begins only for the battle step it was asked for.
  if (currentAction_ != kActionFight) return;
  isDoingStep_ = true;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskStartFight(this);
}

void Task::doStepFightShow() {
  if (parentAction_ != kActionMoveToNPC) {
    performAfter(kFightWithoutWalkDelay, &Task::doStepFightShowEnd);
    return;
  }
  walkToParentNpcThen(&Task::doStepFightShowEnd);
}

void Task::doStepFightShowEnd() {
  if (currentAction_ != kActionFightAction) return;
  isDoingStep_ = true;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskStartCustomizeFight(this);
}

void Task::doSetpFightResult() {
  if (TaskManager::isTaskManagerRobot() || FightManager::isWinFight()) {
    endStep();
    return;
  }
  // A lost battle keeps the step: the tracker tap fights again.
  isDoingStep_ = false;
  updateTracker();
}

// ---- Checking, ending and the next step

void Task::updateTracker() const {
  if (GameUI* ui = GameUI::existing()) ui->updateTaskStatus(0, getStepIcon(), type_);
}

void Task::checkStatus() {
  if (isDone()) return;
  const Value& data = taskStepDataOf(runingStepData_);
  std::int32_t placeMapId = 0;
  std::int32_t placeNpcId = 0;
  if (currentAction_ == kActionMoveToNPC) {
    placeMapId = platform::intValue(platform::get(data, "mapId"));
    placeNpcId = platform::intValue(platform::get(data, "npcId"));
  } else if (currentAction_ == kActionStage || currentAction_ == kActionFight) {
    std::tie(placeMapId, placeNpcId) = parentMoveToNpcPlace();
  }
  StageManager* stages = StageManager::existing();
  if (stages && currentAction_ != kActionStage) stages->setTask(nullptr);
  if (stages && currentAction_ == kActionStage && platform::intValue(platform::get(data, "sid")) == stages->stageId()) {
    stages->setTask(this);
    stages->setOther(platform::listValue(platform::get(data, "process")));
  }
  if (placeMapId == taskStepCurrentMapId() && placeNpcId >= 1) NPCManager::shared()->bondTask(this, placeNpcId);
  updateTracker();
}

void Task::endStep() {
  checkStopMoveAlert();
  if (isDone() || currentAction_ == kActionNone || currentAction_ == kActionWaitStart ||
      currentAction_ == kActionDone) {
    return;
  }
  currentAction_ = kActionNone;
  if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskEnd(this);
}

void Task::doEndStep() {
  NPCManager::shared()->unbondTask(this);
  ++step_;
  if (step_ >= stepCount_) {
    currentAction_ = kActionDone;
    status_ = kStatusDone;
    if (TaskManager* manager = TaskManager::existing()) manager->completeTask(this);
  } else {
    currentAction_ = kActionWaitStart;
    GameConfigure::shared().updateUserTask(userTaskId_, step_);
    if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskStartStep(this);
  }
  isDoingStep_ = false;
}

void Task::startStep() {
  if (isDone()) return;
  loadStepData();
  checkStatus();
  if (RolePlayer* player = taskStepPlayer()) player->stopMove();
  if (TaskManager::isTaskManagerRobot()) {
    runStep();
    return;
  }
  if (currentAction_ == kActionUnlock) {
    if (TaskManager* manager = TaskManager::existing()) manager->proxy_TaskUnlock(this);
    return;
  }
  if (execute_ == 1) {
    runStep();
    return;
  }
  // A walk right after a step that showed nothing of its own (an effect,
  // a world-map entry opened) goes on by itself: the tap that led here
  // has something to show.
  if (currentAction_ == kActionMove && (parentAction_ == kActionEffects || parentAction_ == kActionOpenMap ||
                                        parentAction_ == kActionOpenExternalMap)) {
    performAfter(kMoveAfterEffectDelay, &Task::runStep);
    return;
  }
  switch (currentAction_) {
    case kActionTalk:
    case kActionAddNpc:
    case kActionMoveNpc:
    case kActionRemoveNpc:
    case kActionEffects:
      runStep();
      break;
    case kActionMoveToNPC:
      if (parentAction_ == kActionStage || parentAction_ == kActionFight) runStep();
      break;
    case kActionStage:
      if (parentAction_ == kActionMoveToNPC) doStepStageEnd();
      break;
    case kActionFight:
      if (parentAction_ == kActionMoveToNPC) doStepFightEnd();
      break;
    case kActionOpenMap:
    case kActionOpenExternalMap:
      // Opening a world-map entry shows nothing: it needs no tap.
      isDoingStep_ = true;
      runStep();
      break;
    default:
      // Walks, customised battles and the rest wait for the player.
      break;
  }
}

bool Task::checkMoveToNpc(const CGPoint& tile) const {
  const MapManager* map = MapManager::existing();
  if (!map) return false;
  const Value& data = taskStepDataOf(runingStepData_);
  if (platform::intValue(platform::get(data, "mapId")) != map->mapId()) return false;
  const auto sameTile = [](const CGPoint& a, const CGPoint& b) { return a.x == b.x && a.y == b.y; };
  if (currentAction_ == kActionMove) return sameTile(tile, stepTile(data));
  if (currentAction_ == kActionMoveToNPC) {
    const CGPoint standPoint = NPCManager::shared()->getNPCPointById(platform::intValue(platform::get(data, "npcId")));
    return sameTile(tile, map->getPositionToTile(standPoint));
  }
  return false;
}

bool Task::doFindMonsterInStage() {
  if (currentAction_ != kActionStage) return false;
  if (taskStepDataInt(runingStepData_, "sid") != StageManager::currentStageId()) return false;
  const StageManager* stages = StageManager::existing();
  const MapManager* map = MapManager::existing();
  RoleManager* roles = RoleManager::existing();
  if (!stages || !map || !roles) return false;
  const CGPoint tile = stages->getTracePoint();
  if (tile.x == -1 || tile.y == -1) return false;
  const CGPoint position = map->getTileToPosition(tile);
  if (RolePlayer* player = roles->player()) player->setTargetPoint(position);
  roles->movePlayerTo(position);
  return true;
}

void Task::checkStopMoveAlert() {
  if (currentAction_ == kActionMove || currentAction_ == kActionMoveToNPC) gameui::MovingAlert::removeBanner();
}

void Task::doTask() {
  switch (currentAction_) {
    case kActionDone:
    case kActionWaitStart:
    case kActionNone:
      return;
    case kActionTalk:
      if (!TaskTalk::isTalking()) runStep();
      return;
    case kActionAddNpc:
    case kActionMoveNpc:
    case kActionRemoveNpc:
    case kActionEffects:
    case kActionOpenMap:
    case kActionOpenExternalMap:
      if (!isDoingStep_) runStep();
      return;
    case kActionUnlock:
      if (!isDoingStep_ && !checkUnlockAction()) runStep();
      return;
    case kActionStage:
      if (!checkStage()) runStep();
      return;
    case kActionFight:
    case kActionFightAction:
      if (!checkFight()) runStep();
      return;
    default:
      // Walks are simply started again.
      runStep();
      return;
  }
}

bool Task::checkUnlockAction() const {
  if (currentAction_ != kActionUnlock || !UnlockAlert::isUnlocking()) return false;
  const UnlockAlert* alert = UnlockAlert::shared();
  return alert && alert->unlockId() == taskStepDataInt(runingStepData_, "unlockID");
}

bool Task::checkFight() const {
  if (currentAction_ != kActionFight && currentAction_ != kActionFightAction) return false;
  return taskStepDataInt(runingStepData_, "fid") == FightManager::currentFightId();
}

void Task::stopTask() {
  if (currentAction_ != kActionMove && currentAction_ != kActionMoveToNPC) return;
  if (RolePlayer* player = taskStepPlayer()) player->stopMoveAndTask();
}

void Task::checkPlayerWalk(const CGPoint& tile) {
  if (currentAction_ != kActionMove && currentAction_ != kActionMoveToNPC) return;
  if (checkMoveToNpc(tile)) return;
  isDoingStep_ = false;
  gameui::MovingAlert::removeBanner();
}
