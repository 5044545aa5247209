#pragma once
// One quest of the signed-in player: the static quest row ("task_1" to
// "task_4": type, icon, texts, unlock rule, step script) joined to the
// player's record of it ("id", "tid", "step", "status", "isRun").
//
// The record side (Task.cpp) reads the row and the record, evaluates the
// unlock rule, loads the current step of the script and answers questions
// about it. The execution side (TaskStep.cpp) moves the quest through its
// script: a step becomes current, waits for the player or starts by
// itself, acts in the world through the quest manager's step proxies, ends,
// and hands over to the next step until the last one completes the quest.
//
// Step actions: 1 talk, 2 walk to a tile, 3 walk to an NPC, 4 add an NPC,
// 5 move an NPC, 6 remove an NPC, 7 story effect, 8 unlock a function,
// 9 stage, 10 battle, 11 customised battle, 12 and 13 open a world-map
// entry; 100 and 101 are never written in a script: the last step has
// ended, and a step has ended and the next has not loaded yet.
//
// The delays are one-shot timers on the main run loop (the clock object),
// cancelled when the quest goes. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/support/vxTypes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "world/NPCQuest.h"

class Task : public NPCQuest {
 public:
  // ---- Quest types (row "type").
  static constexpr std::int32_t kTypeMain = 1;
  static constexpr std::int32_t kTypeBranch = 2;
  static constexpr std::int32_t kTypeOffer = 3;
  static constexpr std::int32_t kTypeHidden = 4;
  // Record "status" of a done quest.
  static constexpr std::int32_t kStatusDone = 2;

  // ---- Action codes.
  static constexpr std::int32_t kActionNone = 0;
  static constexpr std::int32_t kActionTalk = 1;
  static constexpr std::int32_t kActionMove = 2;
  static constexpr std::int32_t kActionMoveToNPC = 3;
  static constexpr std::int32_t kActionAddNpc = 4;
  static constexpr std::int32_t kActionMoveNpc = 5;
  static constexpr std::int32_t kActionRemoveNpc = 6;
  static constexpr std::int32_t kActionEffects = 7;
  static constexpr std::int32_t kActionUnlock = 8;
  static constexpr std::int32_t kActionStage = 9;
  static constexpr std::int32_t kActionFight = 10;
  static constexpr std::int32_t kActionFightAction = 11;
  static constexpr std::int32_t kActionOpenMap = 12;
  static constexpr std::int32_t kActionOpenExternalMap = 13;
  static constexpr std::int32_t kActionDone = 100;
  static constexpr std::int32_t kActionWaitStart = 101;

  // ---- Delays, in seconds.
  static constexpr double kStepOperationDelay = 0.05;  // runStep -> the step operation
  static constexpr double kAutoStartDelay = 0.008;     // NPC and map steps at the quest's start
  static constexpr double kMoveAfterEffectDelay = 0.1;  // a walk right after an effect step
  static constexpr double kFightWithoutWalkDelay = 0.5;  // a battle with no walk before it
  // A walk to a place farther than this (points) shows the walking indicator.
  static constexpr float kMovingAlertDistance = 80.0f;

  // ---- Record side (Task.cpp).

  // A new quest filled from a user quest record by setData.
  static Ref<Task> TaskWithData(const platform::Value& record);
  // The name of an action code ("Task_Action_talk", ...); empty for 100
  // and for codes outside the table.
  static std::string actionString(std::int32_t action);

  Task();
  ~Task() override;

  // The step script parsed from the row's "step" text; null when the row,
  // the text or the JSON is missing. The parse is kept until the row
  // changes.
  platform::Value loadSteps() const { return parsedSteps(); }
  // Takes the record's "id", "tid", "step", "isRun", "status"; keeps the
  // static row of "tid" and takes "type" and "icon" from it and "count"
  // from its script.
  void setData(const platform::Value& record);
  // Step i of the script (a negative i counts as 0); null past the end.
  platform::Value getStepDataByIndex(std::int32_t index) const;
  // Makes step `step` current: a copy of it (an empty step past the
  // script), its action, "auto" and the previous step's action.
  void loadStepData();

  // The unlock rule: clauses joined by "|", each a kind and its arguments
  // joined by ":". The last recognised clause decides; a quest without a
  // row or rule is unlocked.
  bool isUnlock() const;
  // One clause's arguments (the text after the kind and its ":").
  bool checkTaskCondition(std::string_view arguments) const;
  bool checkLevelCondition(std::string_view arguments) const;
  bool checkRoleCondition(std::string_view arguments) const;
  bool checkObjectCondition(std::string_view arguments) const;
  bool checkEquipmentCondition(std::string_view arguments) const;

  // The action of the next step; 0 after the last step or when it is
  // missing.
  std::int32_t getNextAction() const override;
  // The current stage step's "sid"; 0 for any other action.
  std::int32_t getStageId() const;
  // A copy of the nearest earlier walk step (2 or 3); null when none.
  platform::Value getLatelyMoveStepData() const;
  bool checkRuningData() const { return !runingStepData_.is_null(); }
  // The current step's "icon"; 0 (or null) when it has none.
  std::int32_t getStepIcon() const;
  platform::Value getPresentIcon() const;
  // The row's "nextId" for branch and hidden quests; 0 for the others.
  std::int32_t getNextTaskId() const;

  // The tile a walk step's "point" names on the current map: "{0, 0}"
  // stands for the map's start point.
  static CGPoint stepTile(const platform::Value& stepData);
  // A dialogue line with its text tags replaced: {:name} by `name`, {:sex}
  // by `sex`, {:sex?A:B} by A for sex 1, B for sex 2, empty otherwise; any
  // other tag by nothing. Tag names ignore case. An unclosed "{" ends the
  // line.
  static std::string replaceTextTags(std::string_view message, std::string_view name, std::int32_t sex);
  // The same for the signed-in player (record "name", role row "sex").
  static std::string replaceTextTags(std::string_view message);

  // ---- Fields.
  std::int32_t userTaskId() const { return userTaskId_; }
  void setUserTaskId(std::int32_t value) { userTaskId_ = value; }
  std::int32_t taskId() const { return taskId_; }
  void setTaskId(std::int32_t value) { taskId_ = value; }
  std::int32_t step() const { return step_; }
  void setStep(std::int32_t value) { step_ = value; }
  std::int32_t stepCount() const { return stepCount_; }
  void setStepCount(std::int32_t value) { stepCount_ = value; }
  std::int32_t icon() const { return icon_; }
  void setIcon(std::int32_t value) { icon_ = value; }
  bool isRun() const { return isRun_; }
  void setIsRun(bool value) { isRun_ = value; }
  std::int32_t type() const override { return type_; }
  void setType(std::int32_t value) { type_ = value; }
  std::int32_t status() const { return status_; }
  void setStatus(std::int32_t value) { status_ = value; }
  const platform::Value& taskInfo() const { return taskInfo_; }
  void setTaskInfo(const platform::Value& value);
  const platform::Value& runingStepData() const { return runingStepData_; }
  std::int32_t currentAction() const { return currentAction_; }
  std::int32_t parentAction() const { return parentAction_; }
  std::int32_t execute() const { return execute_; }
  void setExecute(std::int32_t value) { execute_ = value; }
  bool isDoingStep() const { return isDoingStep_; }
  void setIsDoingStep(bool value);
  bool isDone() const { return status_ == kStatusDone; }
  // Counts the steps loaded: a reloaded step (a paused quest chosen again)
  // differs from its earlier load, so an end meant for that earlier load
  // can be told apart.
  std::uint32_t stepGeneration() const { return stepGeneration_; }

  // ---- Execution side (TaskStep.cpp).
  void doStepTalk();
  void endDoStepTalk();
  void doStepMove();
  void doStepMoveToNPC();
  void doStepAddNPC();
  void doStepMoveNPC();
  void doStepRemoveNPC();
  void doStepEffects();
  void doStepUnlock();
  void doStepOpenExternalMap();
  void doStepUpdateMap();
  void doStepStage();
  void doStepStageEnd();
  void doStepFightShow();
  void doStepFightShowEnd();
  void doStepFight();
  void doStepFightEnd();
  // After a battle of a step: a won battle (or automatic mode) ends the
  // step, a lost one keeps it.
  void doSetpFightResult();

  // The quest starts (the manager chose it). `byPlayer`: the player's tap
  // on the tracker started it, and that tap also carries out a first step
  // that would otherwise wait for the player.
  void start(bool byPlayer = false);
  // Binds the step's NPC and stage and updates the tracker.
  void checkStatus();
  // The next step becomes current.
  void startStep();
  // Carries out the current step (after kStepOperationDelay). While the
  // map is still being loaded the step waits for it to be shown
  // (waitsForMap; the manager runs it then).
  void runStep() override;
  bool waitsForMap() const { return waitsForMap_; }
  // Ends the current step; the manager settles the end a moment later.
  void endStep();
  // Settles the end: the step index moves on and the next step starts, or
  // the quest completes.
  void doEndStep();
  // Whether a walk to `tile` is the current step's walk.
  bool checkMoveToNpc(const CGPoint& tile) const;
  bool doFindMonsterInStage();
  bool checkStage() { return doFindMonsterInStage(); }
  void checkStopMoveAlert();
  // Continues the quest by hand (the tracker tap and the like).
  void doTask();
  bool checkUnlockAction() const;
  bool checkFight() const;
  // Stops the player's walk when the current step is a walk.
  void stopTask();
  // A walk of the player starts towards `tile`: when the current step is a
  // walk (2 or 3) that does not lead there, the step is no longer under way
  // and the walking banner goes; the tracker tap walks again.
  void checkPlayerWalk(const CGPoint& tile);
  // Cancels the quest's pending delayed step operations.
  void cancelPerforms();

 private:
  // One delayed call of an operation of this quest; cancelled with it.
  // The parsed script of the row, kept between calls.
  const platform::Value& parsedSteps() const;
  void performAfter(double delay, void (Task::*operation)());
  // The step before the current one when it is a walk to an NPC: its
  // "mapId" and "npcId"; {0, 0} otherwise.
  std::pair<std::int32_t, std::int32_t> parentMoveToNpcPlace() const;
  // Before a stage or battle step: goes to the NPC of the walk-to-NPC step
  // before it (a map switch first when it stands on another map), then
  // `arrived`.
  void walkToParentNpcThen(void (Task::*arrived)());
  void updateTracker() const;

  std::int32_t userTaskId_ = 0;
  std::int32_t taskId_ = 0;
  std::int32_t step_ = 0;
  std::int32_t stepCount_ = 0;
  std::int32_t icon_ = 0;
  bool isRun_ = false;
  std::int32_t type_ = 0;
  std::int32_t status_ = 0;
  platform::Value taskInfo_;
  platform::Value runingStepData_;
  mutable platform::Value parsedSteps_;
  mutable bool stepsParsed_ = false;
  std::int32_t currentAction_ = 0;
  std::int32_t parentAction_ = 0;
  std::int32_t execute_ = 0;
  bool isDoingStep_ = false;
  bool waitsForMap_ = false;
  std::uint32_t stepGeneration_ = 0;
  std::vector<platform::RunLoop::TimerId> performs_;
};
