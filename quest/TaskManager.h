#pragma once
// The quest manager: the single owner of the player's quests while the world
// scene runs. It keeps one Task per user quest record, the locked quests and
// the completed-quest set; it chooses which quest runs and starts it; it
// completes a quest with the server when its last step ends (with the
// chapter bookkeeping), and it offers the skip of the opening chapter.
//
// A running step acts in the world only through the manager's step proxies
// (TaskManagerProxies.cpp): a begin operation (proxy_Task...) records the
// step it serves in the guard pair and hands the world a callback carrying a
// token of that step; the end operation (proxy_end...) acts only when the
// guard still holds that very token, so a late walk, map switch, dialogue,
// effect, battle or reply never moves on a quest that has moved on, and
// never clears the guard of a newer step.
//
// While it lives the manager is the player-state store's quest status
// (GameConfigure::setQuestStatus); when it stops the store answers from the
// record again. Delays are one-shot timers on the main run loop, cancelled
// with the manager. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"

#include "quest/Task.h"

class TaskManager : public platform::Object {
 public:
  // Quest types.
  static constexpr std::int32_t kTypeMain = 1;
  static constexpr std::int32_t kTypeBranch = 2;
  static constexpr std::int32_t kTypeOffer = 3;
  static constexpr std::int32_t kTypeHidden = 4;
  // Functions that open the branch quests, the bounty board and the hidden
  // quests, and the tracker's bounty icon.
  static constexpr std::int32_t kFunctionBranch = 16;
  static constexpr std::int32_t kFunctionOffer = 17;
  static constexpr std::int32_t kFunctionHidden = 18;
  static constexpr std::int32_t kOfferIcon = 1006;
  // The daily activities: a function with a HUD entry but no main-menu
  // button.
  static constexpr std::int32_t kFunctionDaily = 11;
  // Seconds between looks for the end of another unlock alert before the
  // next opened function is announced.
  static constexpr double kAnnounceRetryDelay = 1.0;
  // The tracker's icon for a skipped chapter when its quest had none.
  static constexpr std::int32_t kSkippedQuestIcon = 1;
  // Status of a done quest.
  static constexpr std::int32_t kStatusDone = 2;
  // Delays, in seconds.
  static constexpr double kStartChoiceDelay = 0.888;
  static constexpr double kRebootChoiceDelay = 0.668;
  static constexpr double kReadyStartDelay = 0.348;
  static constexpr double kSkipAskAgainDelay = 1.68;
  static constexpr double kChapterEffectDelay = 1.88;
  static constexpr double kCheckTaskDelay = 0.08;
  static constexpr double kTurnToMapRunDelay = 0.2;
  static constexpr double kStartStepDelay = 0.3;
  static constexpr double kEndStepDelay = 0.338;

  // What a proxy's end needs to know about the step its begin served: the
  // step of that quest (user quest id, quest id, step index) and the begin's
  // generation, unique within the manager. The guard holds the token of the
  // latest begin; only that token's end acts.
  struct ProxyToken {
    std::int32_t userTaskId = -1;
    std::int32_t taskId = -1;
    std::int32_t step = -1;
    std::uint64_t generation = 0;
    bool operator==(const ProxyToken&) const = default;
  };

  // ---- Class-level ----
  // The manager, made on first use (without starting it: the world scene
  // calls start).
  static TaskManager* shared();
  static TaskManager* existing();
  // Removes the manager's observers, cancels its delays and drops it; the
  // dialogue layer goes with it.
  static void stopAll();
  // YES when quests may act now: no window but the quest window is open, the
  // start screen is closed, and the map is not one of the types that hold
  // quests back.
  static bool isCanRunTask();
  // Automatic mode: steps finish without touching the world. Nothing in the
  // game switches it on.
  static bool isTaskManagerRobot();
  static bool isNewTaskManagerRobot();
  static void updateNewTaskManagerRobot(bool value);
  static void taskManagerRobot(bool value);
  // The "nextId" of the branch or hidden quest completed last.
  static std::int32_t nextTaskId();
  // Whether the skip of the opening chapter has been offered.
  static bool isSkipAsked();

  TaskManager();
  ~TaskManager() override;

  // ---- Life cycle ----
  // Observes the quest pushes and reloads, builds the lists from the player
  // record and chooses a quest 0.888 s later.
  void start();
  // After a skipped chapter's reload: the lists built again, the choice
  // 0.668 s later.
  void reboorManager();

  // ---- Operations other parts call ----
  void reloadNewTaskList();
  void reloadNewTaskList(bool ignored);
  void amendTheTaskIcon();
  void stopAllOfferTask();
  void checkStartUserTask();
  void startUserTask(std::int32_t userTaskId);
  Task* getUserTaskByTid(std::int32_t taskId);
  Task* getUserTaskById(std::int32_t userTaskId) const;
  std::vector<Ref<Task>> getTaskListByType(std::int32_t type) const;
  void checkTask(std::int32_t userTaskId);
  void checkStepStatusByInit();
  void checkStepStatusByOver();
  void checkStepStatusByCloseWindow();
  void checkStepStatusByCloseTimeBox();
  void checkStepRuning();
  void executeTask();
  bool checkMoveToNpc(const CGPoint& tile) const;
  bool checkStageMonsterInit() const;
  // The running quest at a stage step of this stage ends that step; YES
  // when it did.
  bool endStageStep(std::int32_t stageId);
  void stopTask();
  void skipChapter();
  bool checkCanSkipChapter() const;
  bool isCompleteTask(std::int64_t questId) const;
  bool checkReadyTask() const;
  // Starts the quest of the ready slot and empties the slot. `byPlayer`:
  // the tracker's tap starts it, and carries out its first step too.
  void startUserReadyTask() { startUserReadyTask(false); }
  void startUserReadyTask(bool byPlayer);
  void freeTaskStep();

  // ---- Fields ----
  Task* runingTask() const { return runingTask_; }
  void setRuningTask(Task* task) { runingTask_ = task; }
  Task* readyTask() const { return readyTask_; }
  const std::vector<Ref<Task>>& taskList() const { return taskList_; }
  void setTaskList(std::vector<Ref<Task>> list) { taskList_ = std::move(list); }
  const std::vector<Ref<Task>>& lockList() const { return lockList_; }
  const platform::Dict& completeList() const { return completeList_; }
  void setCompleteList(platform::Dict list);
  std::int32_t completeTaskType() const { return completeTaskType_; }
  std::int32_t currentType() const { return currentType_; }
  void setCurrentType(std::int32_t type) { currentType_ = type; }
  std::int32_t proxyTaskId() const { return proxyTaskId_; }
  std::int32_t proxyTaskStep() const { return proxyTaskStep_; }
  // The completed quests as bit words (the store's copy, which the unlock
  // rules read): kept beside the set.
  const std::vector<std::uint32_t>& completedQuests() const { return completedWords_; }

  // ---- Operations of this class and the Tasks ----
  void updateLockTask();
  void didGetPushTask(const platform::Value& records);
  void endGetPushTask();
  bool checkIsChapter(const Task* task) const;
  // A Task whose last step ended: only the running quest goes on.
  void completeTask(Task* task);
  void completeTask();
  void openChapterMap();
  void endOpenChapterMap(const platform::Value& reply, const platform::Value& sent);
  void didChapterCompleteForSkip(const platform::Value& reply, const platform::Value& args);
  void didChapterComplete(const platform::Value& reply, const platform::Value& args);
  void didCompleteTask();
  bool checkTaskByTaskFinish();
  void restartUserTask(std::int32_t userTaskId);
  void didGetRewarded(const platform::Value& reply, const platform::Value& args);
  void startUserTaskFormUi(std::int32_t userTaskId);
  void removeLockTask(std::int32_t userTaskId);
  void didStartUserTask(Task* task, bool byPlayer = false);
  void pauseTask();
  void refreshSkipEvent();
  void canelSkipChapter();
  void doSkipChapter();
  void showChapterStartEffect();
  void freeTaskAndChapterComplete();
  void addCompleteTask(std::int32_t taskId);
  void setReadyTask(Task* task);

  // Operations that do nothing.
  void didGetPlayerInfo(const platform::Value&) {}
  std::int32_t updateUserUserTask(const platform::Value&) { return 0; }
  bool checkShowReviceTask(const platform::Value&) { return false; }
  void showStartAlert(const platform::Value&) {}
  void showTaskAlert(const platform::Value&) {}
  void resumeTask() {}
  void stopManager() {}

  // Present, sent by nothing in the game.
  bool checkHaskNextTask() const;
  void checkShowChapter();
  void stopTaskAndRemove(std::int32_t taskId);
  void endShowTaskAlert();

  // ---- Step proxies (TaskManagerProxies.cpp) ----
  // Begins take the Task (null does nothing); the world calls the ends back
  // with the token of the begin.
  void proxy_TaskPlayerMove(const CGPoint& position, Task* task);
  void proxy_endTaskPlayerMove(const ProxyToken& token);
  void proxy_TaskTurnToMap(std::int32_t mapId, Task* task);
  void proxy_endTaskTurnToMap(const ProxyToken& token);
  void proxy_TaskTalk(Task* task);
  void proxy_endTaskTalk(const ProxyToken& token);
  void proxy_TaskEffects(Task* task);
  void proxy_endTaskEffects(const ProxyToken& token);
  void proxy_TaskStartFight(Task* task);
  void proxy_endTaskStartFight(const ProxyToken& token);
  void proxy_TaskStartCustomizeFight(Task* task);
  void proxy_endTaskStartCustomizeFight(const ProxyToken& token);
  void proxy_TaskUnlock(Task* task);
  void proxy_endTaskUnlock(const ProxyToken& token);
  void proxy_TaskUpdateMap(Task* task);
  void proxy_endTaskUpdateMap(const ProxyToken& token, const platform::Value& reply, const platform::Value& sent);
  void proxy_TaskAddNPC(Task* task);
  void proxy_endTaskAddNPC(const ProxyToken& token, const platform::Value& reply);
  void proxy_TaskRemoveNPC(Task* task);
  void proxy_endRemoveNPC(const ProxyToken& token, const platform::Value& reply);
  void proxy_TaskMoveNPC(Task* task);
  void proxy_endMoveNPCStepRemove(const ProxyToken& token, const platform::Value& reply);
  void proxy_endMoveNPCStepAdd(const ProxyToken& token, const platform::Value& reply);
  // The two delayed hand-offs between steps: they leave the guard alone.
  void proxy_TaskEnd(Task* task);
  void proxy_endTaskEnd(const ProxyToken& token);
  void proxy_TaskStartStep(Task* task);
  void proxy_endTaskStartStep(const ProxyToken& token);

  // The token the guard holds (generation 0 when the guard is free).
  const ProxyToken& proxyToken() const { return proxyToken_; }

 private:
  friend class TaskProxyCall;

  // Sets the guard to the Task's step under a new generation and answers
  // the token.
  ProxyToken takeProxyGuard(const Task* task);
  // A battle step's guard: nothing when its battle already runs (a step
  // that began it keeps its token), else the new token.
  std::optional<ProxyToken> takeFightGuard(Task* task);
  // The end of an NPC step's "mapUpdate": accepted while the step still
  // runs, `onCurrentMap` changes the NPC when it is on the current map and
  // the step ends; any other reply for the guard's token only clears it.
  void endNpcStep(const ProxyToken& token, const platform::Value& reply,
                  const std::function<void(Task*)>& onCurrentMap);
  void clearProxyGuard();
  // Clears the guard when it still holds the token.
  void releaseProxyGuard(const ProxyToken& token);
  // The guard holds the token and the running quest is still at its step.
  bool proxyStepRuns(const ProxyToken& token) const;
  // The begin's "already under way" test: the guard names this step.
  bool proxyGuardNames(const Task* task) const;
  // A token of the Task's step for the hand-offs (no generation).
  static ProxyToken stepToken(const Task* task);
  // The running quest is at the token's step (its generation aside).
  bool runningAt(const ProxyToken& token) const;
  // A failed reply of the guard's step: the guard is cleared and the step
  // may be carried out again from the tracker.
  void proxyReplyRefused(const ProxyToken& token);
  // The world's callback object of a begin (held here until a newer begin).
  platform::Object* proxyCall(const ProxyToken& token, void (TaskManager::*end)(const ProxyToken&));
  platform::Object* proxyReplyCall(const ProxyToken& token,
                                   void (TaskManager::*end)(const ProxyToken&, const platform::Value&));
  platform::Object* proxyMapReplyCall(const ProxyToken& token);

  void after(double delay, void (TaskManager::*step)());
  void afterCall(double delay, std::function<void(TaskManager&)> call);
  void cancelTimers();
  void observe();
  void onPlayerInfo(const platform::Notification& note);
  void onTaskPush(const platform::Notification& note);
  void onSkipChapterReload(const platform::Notification& note);
  void buildLists();
  // Clears the running and ready slots that name the Task.
  void forgetTask(const Task* task);
  // The first Task of that type that may be chosen: unlocked and not done.
  Task* firstChoice(std::int32_t type) const;
  void sendTaskComplete(const Task* task);
  void sendTaskComplete(std::int32_t userTaskId);
  // Empties the completed set; marks one quest id in it.
  void clearCompleted();
  void markCompleted(std::int64_t taskId);
  void updateTracker(std::int32_t taskId, std::int32_t stepIcon, std::int32_t type) const;
  // The functions with a HUD entry whose "funcs" row names quest `taskId`
  // and that are not open yet.
  std::vector<std::int32_t> functionsOpenedBy(std::int32_t taskId) const;
  // Shows the unlock alert of the next function a completed quest opened;
  // each alert's end (endFunctionAnnouncement) shows the next, and after
  // the last one the quest held in the ready slot meanwhile starts.
  // `replaceEnding`: the alert up is one of those, ending.
  void announceOpenedFunctions(bool replaceEnding = false);
  void endFunctionAnnouncement();
  // The unlock alert on screen is one of those (and was not replaced).
  bool isOwnUnlockAlert() const;
  bool announcingFunction() const;
  // Keeps the icon and type of the quest the skip leaves (the running or
  // waiting one, else the first main quest not done).
  void rememberSkippedQuest();
  void sendSkipChapterComplete();

  std::vector<Ref<Task>> taskList_;
  std::vector<Ref<Task>> lockList_;
  platform::Dict completeList_;
  std::vector<std::uint32_t> completedWords_;
  Task* readyTask_ = nullptr;
  Task* runingTask_ = nullptr;
  std::int32_t completeTaskType_ = 0;
  std::int32_t currentType_ = kTypeMain;
  std::int32_t proxyTaskId_ = -1;
  std::int32_t proxyTaskStep_ = -1;
  ProxyToken proxyToken_;
  std::uint64_t proxyGeneration_ = 0;
  // The tokens of the effect and the battle begun last: a begin that finds
  // its step's effect or battle still playing waits for that one's end.
  ProxyToken effectToken_;
  ProxyToken fightToken_;
  std::vector<Ref<platform::Object>> proxyCalls_;
  // A completion request is on its way; the user quest id whose
  // "taskComplete" the server has not yet rewarded (0 when none).
  bool completing_ = false;
  std::int32_t unrewardedTaskId_ = 0;
  // The icon and type of that quest: the tracker shows them after a
  // refusal, so that its tap can send the completion again.
  std::int32_t unrewardedIcon_ = 0;
  std::int32_t unrewardedType_ = 0;
  bool rewardRefused_ = false;
  // The opening chapter's skip: the quest the tracker showed when it was
  // asked (its icon and type), and whether the server refused the skip's
  // "chapterComplete" (the tracker's tap then sends it again).
  std::int32_t skippedIcon_ = 0;
  std::int32_t skippedType_ = 0;
  bool skipRefused_ = false;
  // Functions opened by completed quests, still to be announced.
  std::vector<std::int32_t> openedFunctions_;
  bool announceWaiting_ = false;
  bool announcing_ = false;
  // The ready quest would have started while an announcement was up.
  bool readyHeld_ = false;
  std::vector<platform::RunLoop::TimerId> timers_;
};
