#include "app/installAppUiHooks.h"

#include "app/GameLoading.h"
#include "app/GameStart.h"
#include "app/SettingPanel.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"

void installAppUiHooks() {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.isStartScreenOpen = [] { return GameStart::isOpen(); };
  hooks.isLoadingShowing = [] { return GameLoading::isShowing(); };

  gameui::Window::setPanelMaker(SettingPanel::kWindowType, []() -> Ref<VxNode> {
    Ref<SettingPanel> panel = SettingPanel::node();
    if (panel) panel->setWindowType(SettingPanel::kWindowType);
    return panel;
  });
}
