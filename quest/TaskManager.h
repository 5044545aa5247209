#pragma once
// The quest manager, as far as the rest of the game needs it for now: the
// completed quests, read from the player record's "taskIds" when the manager
// starts; the quest list; and the running quest's step, which windows stop
// and which a step that waits for a window to close ends.
//
// While it lives the manager is the player-state store's quest status
// (GameConfigure::setQuestStatus); when it stops the store answers from the
// record again.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class TaskManager : public platform::Object {
 public:
  // The step action of a step that waits for a window to close.
  static constexpr int kStepWaitsForWindowClose = 8;

  // The manager, made and started on first use.
  static TaskManager* shared();
  static TaskManager* existing();
  static void stopAll();

  // YES for quest 0; otherwise whether the completed list holds the quest.
  bool isCompleteTask(std::int64_t questId) const;
  const std::vector<std::uint32_t>& completedQuests() const { return completed_; }
  // Reads the quest list and the completed quests from the record again.
  void reloadNewTaskList();
  // Stops the running quest's step when a quest runs; else nothing.
  void stopTask();
  // Ends the current step when it waits for a window to close; else nothing.
  void checkStepStatusByCloseWindow();

  // The current step: its action (0 for none) and whether it runs.
  void runStep(int action);
  int stepAction() const { return stepAction_; }
  bool isRunning() const { return running_; }
  const platform::List& taskList() const { return tasks_; }

 private:
  void start();

  std::vector<std::uint32_t> completed_;
  platform::List tasks_;
  int stepAction_ = 0;
  bool running_ = false;
};
