#include "quest/TaskManager.h"

#include "data/GameConfigure.h"
#include "data/playerRecord.h"

namespace {

Ref<TaskManager>& sharedManager() {
  static Ref<TaskManager> manager;
  return manager;
}

}  // namespace

TaskManager* TaskManager::shared() {
  Ref<TaskManager>& manager = sharedManager();
  if (!manager) {
    manager = make<TaskManager>();
    manager->start();
    QuestStatus status;
    status.isCompleteTask = [](std::int64_t questId) {
      const TaskManager* current = existing();
      return current ? current->isCompleteTask(questId) : questId == 0;
    };
    status.reloadNewTaskList = [] {
      if (TaskManager* current = existing()) current->reloadNewTaskList();
    };
    status.completedQuests = [] {
      const TaskManager* current = existing();
      return current ? current->completedQuests() : std::vector<std::uint32_t>();
    };
    GameConfigure::shared().setQuestStatus(std::move(status));
  }
  return manager.get();
}

TaskManager* TaskManager::existing() { return sharedManager().get(); }

void TaskManager::stopAll() {
  if (!sharedManager()) return;
  sharedManager().reset();
  GameConfigure& store = GameConfigure::shared();
  store.setQuestStatus(questStatusFromRecord(store));
}

void TaskManager::start() {
  const GameConfigure& store = GameConfigure::shared();
  completed_ = store.getCompleteUserTaskList().value_or(std::vector<std::uint32_t>());
  tasks_ = store.getUserTaskList().value_or(platform::List());
}

bool TaskManager::isCompleteTask(std::int64_t questId) const {
  return questId == 0 || playerrecord::isQuestComplete(completed_, questId);
}

void TaskManager::reloadNewTaskList() { start(); }

void TaskManager::stopTask() { running_ = false; }

void TaskManager::checkStepStatusByCloseWindow() {
  if (stepAction_ != kStepWaitsForWindowClose) return;
  stepAction_ = 0;
  running_ = false;
}

void TaskManager::runStep(int action) {
  stepAction_ = action;
  running_ = action != 0;
}
