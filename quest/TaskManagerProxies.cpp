// The quest manager's step proxies: each kind of world action a step takes
// (walk, map switch, dialogue, effect, battle, unlock, world-map entry, NPC
// changes) is begun here and its result taken here. A begin sets the guard
// to a new token of its step and hands the world a callback object carrying
// that token; the end acts only while the guard still holds the token and
// the running quest is still at that step, so a late callback of an older
// step changes nothing, the guard included.

#include <optional>
#include <utility>

#include "battle/FightManager.h"
#include "data/GameConfigure.h"
#include "data/playerRecord.h"
#include "net/GameConnection.h"
#include "platform/foundation/GeometryText.h"
#include "quest/Task.h"
#include "quest/TaskManager.h"
#include "quest/TaskTalk.h"
#include "quest/UnlockAlert.h"
#include "world/Game.h"
#include "world/GameEffects.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/NPCManager.h"
#include "world/RoleManager.h"

// The callback object a begin hands the world: it holds the manager weakly
// and calls the end with the begin's token.
class TaskProxyCall : public platform::Object {
 public:
  using End = void (TaskManager::*)(const TaskManager::ProxyToken&);
  using ReplyEnd = void (TaskManager::*)(const TaskManager::ProxyToken&, const platform::Value&);

  // The manager keeps these objects in proxyCalls_, so a strong reference back would form a cycle.
  // With the weak one, a callback that arrives after the manager is gone does nothing.
  TaskProxyCall(TaskManager* manager, const TaskManager::ProxyToken& token) : manager_(manager), token_(token) {}

  void setEnd(End end) { end_ = end; }
  void setReplyEnd(ReplyEnd end) { replyEnd_ = end; }
  // The world-map end also needs the data that was sent, which the ReplyEnd signature can't carry,
  // so a flag selects it in reply() ahead of replyEnd_.
  void setMapReplyEnd() { mapReply_ = true; }

  void fire() {
    // The end may begin another step, whose takeProxyGuard empties proxyCalls_ and can drop the
    // last other reference to this object. The end also receives token_ by reference, so the
    // object must outlive the call.
    const Ref<TaskProxyCall> self(this);
    if (Ref<TaskManager> manager = manager_.lock(); manager && end_) (manager.get()->*end_)(token_);
  }
  void reply(const platform::Value& reply, const platform::Value& sent) {
    const Ref<TaskProxyCall> self(this);
    Ref<TaskManager> manager = manager_.lock();
    if (!manager) return;
    if (mapReply_) {
      manager->proxy_endTaskUpdateMap(token_, reply, sent);
    } else if (replyEnd_) {
      (manager.get()->*replyEnd_)(token_, reply);
    }
  }

 private:
  platform::WeakRef<TaskManager> manager_;
  TaskManager::ProxyToken token_;
  End end_ = nullptr;
  ReplyEnd replyEnd_ = nullptr;
  bool mapReply_ = false;
};

namespace {

// Reads whatever step the Task is at now, not the step a callback was made for. An end must
// therefore confirm its token before using this data, and finish using it before it ends the step.
// Dialogue reads the value as a list, the battle, map and NPC steps as keyed fields.
const platform::Value& proxyStepData(const Task* task) { return platform::get(task->runingStepData(), "data"); }

std::int32_t proxyDataInt(const Task* task, std::string_view key) {
  return platform::intValue(platform::get(proxyStepData(task), key));
}

CGPoint proxyDataTile(const Task* task) {
  return platform::pointFromString(platform::stringValue(platform::get(proxyStepData(task), "point")));
}

// Answers 0 when there is no map manager, so an NPC step for a nonzero map id then ends without
// touching the scene.
std::int32_t proxyCurrentMapId() {
  const MapManager* map = MapManager::existing();
  return map ? map->mapId() : 0;
}

// Only an "s" of exactly 1 counts as accepted; any other value takes the refusal path.
bool proxyReplySucceeded(const platform::Value& reply) {
  return platform::intValue(platform::get(reply, "s")) == 1;
}

}  // namespace

// ---- The guard

TaskManager::ProxyToken TaskManager::stepToken(const Task* task) {
  // Generation 0 is never issued by takeProxyGuard, so such a token can't pass proxyStepRuns. The
  // delayed hand-offs check it with runningAt instead, which ignores the generation.
  return ProxyToken{task->userTaskId(), task->taskId(), task->step(), 0};
}

// Call this before making the callback object: it empties proxyCalls_, so an object made earlier
// would lose the manager's reference.
TaskManager::ProxyToken TaskManager::takeProxyGuard(const Task* task) {
  // The callbacks of older begins can no longer act: let them go.
  proxyCalls_.clear();
  proxyToken_ = stepToken(task);
  // Incrementing first makes the first token 1 and leaves 0 for the free guard. Beginning the same
  // step twice gives, say, 4 and then 5: the ids are equal, but the callback carrying 4 no longer
  // matches.
  proxyToken_.generation = ++proxyGeneration_;
  proxyTaskId_ = task->taskId();
  proxyTaskStep_ = task->step();
  return proxyToken_;
}

// The callback objects stay in proxyCalls_ until the next begin. One that fires a second time is
// turned away because its token no longer equals the guard's.
void TaskManager::clearProxyGuard() {
  proxyToken_ = ProxyToken{};
  proxyTaskId_ = -1;
  proxyTaskStep_ = -1;
}

void TaskManager::releaseProxyGuard(const ProxyToken& token) {
  if (proxyToken_ == token) clearProxyGuard();
}

bool TaskManager::runningAt(const ProxyToken& token) const {
  return runingTask_ && runingTask_->userTaskId() == token.userTaskId && runingTask_->taskId() == token.taskId &&
         runingTask_->step() == token.step;
}

bool TaskManager::proxyStepRuns(const ProxyToken& token) const {
  // A default token equals the free guard, so the generation test is what keeps it from counting
  // as a live begin. The guard and the running quest are checked separately because the quest can
  // move on while the guard still names the old step.
  return token.generation != 0 && proxyToken_ == token && runningAt(token);
}

bool TaskManager::proxyGuardNames(const Task* task) const {
  // True only while a begin is outstanding, as a cleared guard holds -1 in both fields. Dialogue,
  // effect, battle, world-map and NPC begins use it to ignore a repeat; walk, map switch and
  // unlock don't, so a repeat of those takes a new token and replaces the earlier one.
  return proxyTaskId_ == task->taskId() && proxyTaskStep_ == task->step();
}

void TaskManager::proxyReplyRefused(const ProxyToken& token) {
  // The doing flag belongs to whichever quest runs now, so it is reset only if that quest is still
  // at the refused step. The guard is cleared without a test, so callers must already have matched
  // the token against it.
  if (runningAt(token)) runingTask_->setIsDoingStep(false);
  clearProxyGuard();
}

// The returned pointer is not an owning one; proxyCalls_ holds the reference. One begin may add
// several objects with the same token, as the two requests of an NPC move do.
platform::Object* TaskManager::proxyCall(const ProxyToken& token, void (TaskManager::*end)(const ProxyToken&)) {
  Ref<TaskProxyCall> call = platform::make<TaskProxyCall>(this, token);
  call->setEnd(end);
  proxyCalls_.push_back(call);
  return call.get();
}

platform::Object* TaskManager::proxyReplyCall(const ProxyToken& token,
                                              void (TaskManager::*end)(const ProxyToken&, const platform::Value&)) {
  Ref<TaskProxyCall> call = platform::make<TaskProxyCall>(this, token);
  call->setReplyEnd(end);
  proxyCalls_.push_back(call);
  return call.get();
}

platform::Object* TaskManager::proxyMapReplyCall(const ProxyToken& token) {
  Ref<TaskProxyCall> call = platform::make<TaskProxyCall>(this, token);
  call->setMapReplyEnd();
  proxyCalls_.push_back(call);
  return call.get();
}

// ---- Walk

void TaskManager::proxy_TaskPlayerMove(const CGPoint& position, Task* task) {
  if (!task) return;
  const ProxyToken token = takeProxyGuard(task);
  // In automatic mode the end runs at once, inside the begin, so the step may already have moved
  // on when this returns.
  if (isTaskManagerRobot()) {
    proxy_endTaskPlayerMove(token);
    return;
  }
  RoleManager::shared()->movePlayerTo(position, proxyCall(token, &TaskManager::proxy_endTaskPlayerMove),
                                      VX_SEL(TaskProxyCall::fire));
}

void TaskManager::proxy_endTaskPlayerMove(const ProxyToken& token) {
  if (!proxyStepRuns(token)) return;
  // Cleared before the handlers run: one that goes on to begin the dialogue or battle of this same
  // step would otherwise be turned away by proxyGuardNames.
  clearProxyGuard();
  // Keeps the Task alive through its handler, which may change the running quest.
  const Ref<Task> task(runingTask_);
  // The walk can be just the approach to a talk, stage or battle step, so those carry on with
  // their own action. For any other action, arriving completes the step.
  switch (task->currentAction()) {
    case Task::kActionTalk: task->endDoStepTalk(); break;
    case Task::kActionStage: task->doStepStageEnd(); break;
    case Task::kActionFightAction: task->doStepFightShowEnd(); break;
    case Task::kActionFight: task->doStepFightEnd(); break;
    default: task->endStep(); break;
  }
}

// ---- Map switch

void TaskManager::proxy_TaskTurnToMap(std::int32_t mapId, Task* task) {
  if (!task) return;
  const ProxyToken token = takeProxyGuard(task);
  Game::shared()->trunToMap(mapId, proxyCall(token, &TaskManager::proxy_endTaskTurnToMap),
                            VX_SEL(TaskProxyCall::fire));
}

void TaskManager::proxy_endTaskTurnToMap(const ProxyToken& token) {
  if (!proxyStepRuns(token)) return;
  clearProxyGuard();
  // Arriving on the map doesn't end the step; it is run again there. The guard is already free, so
  // the delayed check compares only the quest and step. The token is captured by value because the
  // callback object that owns it may be gone by then.
  afterCall(kTurnToMapRunDelay, [token](TaskManager& manager) {
    if (manager.runningAt(token)) manager.runingTask_->runStep();
  });
}

// ---- Dialogue

void TaskManager::proxy_TaskTalk(Task* task) {
  // While another dialogue is open this returns before taking the guard, so the step isn't marked
  // as begun and can be tried again later.
  if (!task || task->currentAction() != Task::kActionTalk || TaskTalk::isTalking()) return;
  if (proxyGuardNames(task)) return;
  const ProxyToken token = takeProxyGuard(task);
  if (isTaskManagerRobot()) {
    proxy_endTaskTalk(token);
    return;
  }
  TaskTalk::show(platform::listValue(proxyStepData(task)), proxyCall(token, &TaskManager::proxy_endTaskTalk),
                 VX_SEL(TaskProxyCall::fire));
}

void TaskManager::proxy_endTaskTalk(const ProxyToken& token) {
  if (!runingTask_ || runingTask_->currentAction() != Task::kActionTalk || !proxyStepRuns(token)) return;
  // Freed before endStep so that whatever the step's end begins finds no guard in its way.
  clearProxyGuard();
  runingTask_->endStep();
}

// ---- Story effect

void TaskManager::proxy_TaskEffects(Task* task) {
  if (!task || task->currentAction() != Task::kActionEffects) return;
  if (proxyGuardNames(task)) return;
  if (GameEffects::isShowEffect(task->taskId(), task->step())) {
    // This step's effect still plays: its end ends the step.
    if (runningAt(effectToken_) && effectToken_.step == task->step()) {
      // The playing effect's callback carries the old generation, so that token is put back
      // instead of a new one. If the effect began as 7 and the guard was since cleared, restoring
      // 7 lets its end match, while a new 8 would make that end stale.
      proxyToken_ = effectToken_;
      proxyTaskId_ = task->taskId();
      proxyTaskStep_ = task->step();
    } else {
      takeProxyGuard(task);
    }
    return;
  }
  const ProxyToken token = takeProxyGuard(task);
  effectToken_ = token;
  if (isTaskManagerRobot()) {
    proxy_endTaskEffects(token);
    return;
  }
  GameEffects::share()->showEffectsWithDict(proxyStepData(task),
                                            proxyCall(token, &TaskManager::proxy_endTaskEffects),
                                            VX_SEL(TaskProxyCall::fire), task->taskId(), task->step());
}

void TaskManager::proxy_endTaskEffects(const ProxyToken& token) {
  if (!runingTask_ || runingTask_->currentAction() != Task::kActionEffects || !proxyStepRuns(token)) return;
  clearProxyGuard();
  runingTask_->endStep();
}

// ---- Battles

std::optional<TaskManager::ProxyToken> TaskManager::takeFightGuard(Task* task) {
  // Automatic mode starts no battle, so the battle now running doesn't matter there. Otherwise a
  // matching "fid" means it is already on, and the empty result tells the caller not to start it
  // again.
  if (!isTaskManagerRobot() && proxyDataInt(task, "fid") == FightManager::currentFightId()) {
    // The battle already runs: no second one. When this step began it, its
    // end still ends the step.
    if (runningAt(fightToken_) && fightToken_.userTaskId == task->userTaskId()) {
      // As with effects, the running battle will report with the token it was started with, so the
      // guard must hold that one again.
      proxyToken_ = fightToken_;
      proxyTaskId_ = task->taskId();
      proxyTaskStep_ = task->step();
    } else {
      takeProxyGuard(task);
    }
    return std::nullopt;
  }
  fightToken_ = takeProxyGuard(task);
  return fightToken_;
}

void TaskManager::proxy_TaskStartFight(Task* task) {
  if (!task || proxyGuardNames(task)) return;
  const std::optional<ProxyToken> token = takeFightGuard(task);
  if (!token) return;
  if (isTaskManagerRobot()) {
    proxy_endTaskStartFight(*token);
    return;
  }
  FightManager::shared()->startFightById(proxyDataInt(task, "fid"),
                                         proxyCall(*token, &TaskManager::proxy_endTaskStartFight),
                                         VX_SEL(TaskProxyCall::fire));
}

void TaskManager::proxy_endTaskStartFight(const ProxyToken& token) {
  if (!runingTask_ || !proxyStepRuns(token)) return;
  const Ref<Task> task(runingTask_);
  // The result is handled while the guard still names this step, so a repeated begin of the same
  // battle is ignored meanwhile. If the handling begins a newer step, the release below finds a
  // different token and leaves that guard alone.
  task->doSetpFightResult();
  releaseProxyGuard(token);
}

void TaskManager::proxy_TaskStartCustomizeFight(Task* task) {
  if (!task || proxyGuardNames(task)) return;
  const std::optional<ProxyToken> token = takeFightGuard(task);
  if (!token) return;
  if (isTaskManagerRobot()) {
    proxy_endTaskStartCustomizeFight(*token);
    return;
  }
  FightManager::shared()->startCustomizeFight(platform::dictValue(proxyStepData(task)),
                                              proxyCall(*token, &TaskManager::proxy_endTaskStartCustomizeFight),
                                              VX_SEL(TaskProxyCall::fire));
}

void TaskManager::proxy_endTaskStartCustomizeFight(const ProxyToken& token) { proxy_endTaskStartFight(token); }

// ---- Unlock

void TaskManager::proxy_TaskUnlock(Task* task) {
  if (!task || task->currentAction() != Task::kActionUnlock) return;
  const ProxyToken token = takeProxyGuard(task);
  const std::int32_t unlockId = proxyDataInt(task, "unlockID");
  if (isTaskManagerRobot()) {
    // No alert is shown in this mode, so the function is written to the store here, and the end
    // then calls endStep instead of doStepUnlock.
    GameConfigure& store = GameConfigure::shared();
    const auto funcs = static_cast<std::uint32_t>(
        platform::int64Value(platform::get(store.getPlayerInfo(), playerrecord::player::kFunctions)));
    store.updatePlayerFuncs(GameConfigure::withFunction(funcs, unlockId));
    proxy_endTaskUnlock(token);
    return;
  }
  Intro::share()->runIntroUnLockTask(unlockId);
  platform::Object* call = proxyCall(token, &TaskManager::proxy_endTaskUnlock);
  // Exactly one of the two receives the callback, so the step ends once. Ids 1, 2, 3, 6, 7 and 8
  // end through the screen lock and their alert gets no target; others, such as 4, 5 or 9, end
  // through the alert itself.
  if (unlockId >= 1 && unlockId <= 8 && unlockId != 4 && unlockId != 5) {
    GameEffectsBlockTouck::lockScreen(call, VX_SEL(TaskProxyCall::fire));
    UnlockAlert::show(proxyStepData(task), nullptr, {});
  } else {
    UnlockAlert::show(proxyStepData(task), call, VX_SEL(TaskProxyCall::fire));
  }
}

void TaskManager::proxy_endTaskUnlock(const ProxyToken& token) {
  if (!runingTask_ || !proxyStepRuns(token)) return;
  const Ref<Task> task(runingTask_);
  if (task->currentAction() == Task::kActionUnlock) {
    if (isTaskManagerRobot()) {
      task->endStep();
    } else {
      task->doStepUnlock();
    }
  }
  // Also reached when the step's action is no longer an unlock: nothing is ended then, but the
  // guard is still let go.
  releaseProxyGuard(token);
}

// ---- World-map entry

void TaskManager::proxy_TaskUpdateMap(Task* task) {
  if (!task || proxyGuardNames(task)) return;
  const ProxyToken token = takeProxyGuard(task);
  platform::Dict sent;
  sent["data"] = GameConfigure::shared().getUserWorldMapForString(proxyDataInt(task, "cid"),
                                                                  proxyDataInt(task, "mid"));
  // The same dictionary goes out as the request and comes back as the reply's context, so the end
  // stores exactly the string the server accepted. The store isn't set before that.
  GameConnection::request("worldMap", sent, proxyMapReplyCall(token), VX_SEL(TaskProxyCall::reply), sent);
}

void TaskManager::proxy_endTaskUpdateMap(const ProxyToken& token, const platform::Value& reply,
                                         const platform::Value& sent) {
  if (proxyToken_ != token) return;  // an older step's reply
  if (proxyReplySucceeded(reply)) {
    if (!runingTask_) return;
    if (proxyStepRuns(token)) {
      // Stored before the step ends, so that the following step already sees the new world map.
      GameConfigure::shared().setUserWorldMap(platform::stringValue(platform::get(sent, "data")));
      const Ref<Task> task(runingTask_);
      task->endStep();
      return;
    }
  }
  // Reached on a refusal, and also on an accepted reply when the running quest has left the step.
  // In the second case only the guard is cleared.
  proxyReplyRefused(token);
}

// ---- NPCs

void TaskManager::proxy_TaskAddNPC(Task* task) {
  if (!task || proxyGuardNames(task)) return;
  const ProxyToken token = takeProxyGuard(task);
  // This only sends the change; the NPC appears in the scene once the reply is accepted, in the
  // end below.
  GameConfigure::shared().addUserMapNPC(proxyDataInt(task, "npcId"), proxyDataInt(task, "mapId"),
                                        proxyDataTile(task), proxyDataInt(task, "direction"),
                                        proxyReplyCall(token, &TaskManager::proxy_endTaskAddNPC),
                                        VX_SEL(TaskProxyCall::reply));
}

void TaskManager::endNpcStep(const ProxyToken& token, const platform::Value& reply,
                             const std::function<void(Task*)>& onCurrentMap) {
  if (proxyToken_ != token) return;
  if (proxyReplySucceeded(reply)) {
    if (!runingTask_) return;
    if (proxyStepRuns(token)) {
      const Ref<Task> task(runingTask_);
      // Must come before endStep, since the callback reads the NPC's fields from the current
      // step's data. If the step names map 12 while the player is on map 7, the scene is left
      // alone and the step still ends.
      if (proxyDataInt(task.get(), "mapId") == proxyCurrentMapId()) onCurrentMap(task.get());
      task->endStep();
      return;
    }
  }
  proxyReplyRefused(token);
}

void TaskManager::proxy_endTaskAddNPC(const ProxyToken& token, const platform::Value& reply) {
  endNpcStep(token, reply, [](Task* task) {
    NPCManager::shared()->addNPCById(proxyDataInt(task, "npcId"), proxyDataTile(task),
                                     proxyDataInt(task, "direction"));
  });
}

void TaskManager::proxy_TaskRemoveNPC(Task* task) {
  if (!task || proxyGuardNames(task)) return;
  const ProxyToken token = takeProxyGuard(task);
  GameConfigure::shared().removeUserMapNPC(proxyDataInt(task, "npcId"), proxyDataInt(task, "mapId"),
                                           proxyReplyCall(token, &TaskManager::proxy_endRemoveNPC),
                                           VX_SEL(TaskProxyCall::reply));
}

void TaskManager::proxy_endRemoveNPC(const ProxyToken& token, const platform::Value& reply) {
  endNpcStep(token, reply,
             [](Task* task) { NPCManager::shared()->removeNPCById(proxyDataInt(task, "npcId")); });
}

// A move is a remove followed by an add on the same map, sent as two requests under one token. The
// guard is held across both, so a repeated begin can't interleave with them.
void TaskManager::proxy_TaskMoveNPC(Task* task) {
  if (!task || proxyGuardNames(task)) return;
  const ProxyToken token = takeProxyGuard(task);
  GameConfigure::shared().removeUserMapNPC(proxyDataInt(task, "npcId"), proxyDataInt(task, "mapId"),
                                           proxyReplyCall(token, &TaskManager::proxy_endMoveNPCStepRemove),
                                           VX_SEL(TaskProxyCall::reply));
}

void TaskManager::proxy_endMoveNPCStepRemove(const ProxyToken& token, const platform::Value& reply) {
  if (proxyToken_ != token || !runingTask_) return;
  if (proxyReplySucceeded(reply) && runingTask_->currentAction() == Task::kActionMoveNpc) {
    if (!proxyStepRuns(token)) return;
    const Ref<Task> task(runingTask_);
    const std::int32_t npcId = proxyDataInt(task.get(), "npcId");
    const std::int32_t mapId = proxyDataInt(task.get(), "mapId");
    if (mapId == proxyCurrentMapId()) NPCManager::shared()->removeNPCById(npcId);
    // The add goes out only after the remove was accepted. It reuses the token without taking the
    // guard again, because a new generation would detach it from this begin. If the add is
    // refused, the step is released and a retry starts from the remove.
    GameConfigure::shared().addUserMapNPC(npcId, mapId, proxyDataTile(task.get()),
                                          proxyDataInt(task.get(), "direction"),
                                          proxyReplyCall(token, &TaskManager::proxy_endMoveNPCStepAdd),
                                          VX_SEL(TaskProxyCall::reply));
    return;
  }
  proxyReplyRefused(token);
}

void TaskManager::proxy_endMoveNPCStepAdd(const ProxyToken& token, const platform::Value& reply) {
  if (proxyToken_ != token || !runingTask_) return;
  if (proxyReplySucceeded(reply) && runingTask_->currentAction() == Task::kActionMoveNpc &&
      proxyStepRuns(token)) {
    const Ref<Task> task(runingTask_);
    if (proxyDataInt(task.get(), "mapId") == proxyCurrentMapId()) {
      NPCManager::shared()->addNPCById(proxyDataInt(task.get(), "npcId"), proxyDataTile(task.get()),
                                       proxyDataInt(task.get(), "direction"));
    }
    task->endStep();
    // endStep may already have begun another step, so the guard is freed only if it still holds
    // this token.
    releaseProxyGuard(token);
    return;
  }
  proxyReplyRefused(token);
}

// ---- The two delayed hand-offs

void TaskManager::proxy_TaskEnd(Task* task) {
  if (!task) return;
  // Only the ids are kept through the delay, not the Task pointer, so a Task dropped meanwhile is
  // never touched. No guard is taken, so this can overlap a proxy's begin.
  const ProxyToken token = stepToken(task);
  afterCall(kEndStepDelay, [token](TaskManager& manager) { manager.proxy_endTaskEnd(token); });
}

void TaskManager::proxy_endTaskEnd(const ProxyToken& token) {
  // Only the same quest at the same step, whose end has not settled yet.
  if (!runningAt(token) || runingTask_->currentAction() != Task::kActionNone) return;
  const Ref<Task> task(runingTask_);
  task->doEndStep();
}

void TaskManager::proxy_TaskStartStep(Task* task) {
  if (!task) return;
  const ProxyToken token = stepToken(task);
  afterCall(kStartStepDelay, [token](TaskManager& manager) { manager.proxy_endTaskStartStep(token); });
}

void TaskManager::proxy_endTaskStartStep(const ProxyToken& token) {
  // Tested again after the delay: the quest may have been replaced or stopped, or the step may no
  // longer be waiting to start.
  if (!runningAt(token) || runingTask_->currentAction() != Task::kActionWaitStart) return;
  const Ref<Task> task(runingTask_);
  task->startStep();
}
