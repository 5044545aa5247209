/*
 * Connects the UI toolkit to the quest classes through lambdas that capture nothing. Each looks up
 * its dialogue, alert or task manager when it is called, so installing them needs none of these to
 * exist yet. The alert makers only create and fill an alert; showing it is left to whoever asked
 * for it.
 */
#include "quest/installQuestUiHooks.h"

#include "quest/MessageNPCAlert.h"
#include "quest/TaskAlert.h"
#include "quest/TaskManager.h"
#include "quest/TaskPanel.h"
#include "quest/TaskTalk.h"
#include "quest/UnlockAlert.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"

std::vector<gameui::Window::TypedPanelMaker> questWindowMakers() {
  return {
      gameui::Window::framedPanel<TaskPanel>(),
  };
}

void installQuestUiHooks() {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.isQuestTalking = [] { return TaskTalk::isTalking(); };
  hooks.isUnlockAlertShown = [] {
    // Stricter than isUnlocking: an alert still queued has no parent, and one already tapped is
    // invisible, so neither counts as shown.
    const UnlockAlert* alert = UnlockAlert::shared();
    return alert && alert->parent() && alert->visible();
  };
  hooks.stopQuest = [] {
    // Uses only a manager that already exists; without one the hook does nothing.
    if (TaskManager* tasks = TaskManager::existing()) tasks->stopTask();
  };
  hooks.checkQuestStepOnWindowClose = [] {
    if (TaskManager* tasks = TaskManager::existing()) tasks->checkStepStatusByCloseWindow();
  };

  using gameui::AlertManager;
  AlertManager::setNpcAlertMaker([](const std::string& message, std::int32_t npcId, platform::Object* target,
                                    const AlertManager::Call& confirm,
                                    const AlertManager::Call& cancel) -> Ref<gameui::GameAlert> {
    Ref<MessageNPCAlert> alert = MessageNPCAlert::node();
    if (!alert) return nullptr;
    alert->setMessage(message);
    alert->setTarget(target);
    alert->setCall(confirm);
    alert->setCanel(cancel);
    alert->setNpcId(npcId);
    return alert;
  });
  AlertManager::setTaskAlertMaker([](const Ref<platform::Object>& task, platform::Object* target,
                                     const AlertManager::Call& call, bool useInfo) -> Ref<gameui::GameAlert> {
    Ref<TaskAlert> alert = TaskAlert::node();
    if (!alert) return nullptr;
    alert->setTarget(target);
    alert->setCall(call);
    alert->setTask(task);
    alert->setBNeedInfo(useInfo);
    return alert;
  });

  gameui::Window::setPanelMakers(questWindowMakers());
}
