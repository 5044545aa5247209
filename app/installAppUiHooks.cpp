#include "app/installAppUiHooks.h"

#include "app/GameLoading.h"
#include "app/GameStart.h"
#include "app/SettingPanel.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"

std::vector<gameui::Window::TypedPanelMaker> appWindowMakers() {
  return {
      gameui::Window::framedPanel<SettingPanel>(),
  };
}

void installAppUiHooks() {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.isStartScreenOpen = [] { return GameStart::isOpen(); };
  hooks.isLoadingShowing = [] { return GameLoading::isShowing(); };

  gameui::Window::setPanelMakers(appWindowMakers());
}
