#include "app/installAppUiHooks.h"

#include "app/GameLoading.h"
#include "app/GameStart.h"
#include "app/SettingPanel.h"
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

std::vector<std::pair<int, gameui::Window::PanelMaker>> appWindowMakers() {
  return {
      window<SettingPanel>(),
  };
}

void installAppUiHooks() {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.isStartScreenOpen = [] { return GameStart::isOpen(); };
  hooks.isLoadingShowing = [] { return GameLoading::isShowing(); };

  for (auto& [type, maker] : appWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
