#include "quest/installQuestUiHooks.h"

#include "quest/MessageNPCAlert.h"
#include "quest/TaskAlert.h"
#include "quest/TaskManager.h"
#include "quest/TaskPanel.h"
#include "quest/TaskTalk.h"
#include "ui/AlertManager.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"

namespace {

// A window made with `node` that takes its window type.
template <class Panel>
std::pair<int, gameui::Window::PanelMaker> window() {
  return {Panel::kWindowType, []() -> Ref<VxNode> {
            Ref<Panel> panel = Panel::node();
            if (panel) panel->setWindowType(Panel::kWindowType);
            return panel;
          }};
}

}  // namespace

std::vector<std::pair<int, gameui::Window::PanelMaker>> questWindowMakers() {
  return {
      window<TaskPanel>(),
  };
}

void installQuestUiHooks() {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.isQuestTalking = [] { return TaskTalk::isTalking(); };
  hooks.stopQuest = [] { TaskManager::shared()->stopTask(); };
  hooks.checkQuestStepOnWindowClose = [] { TaskManager::shared()->checkStepStatusByCloseWindow(); };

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

  for (auto& [type, maker] : questWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
