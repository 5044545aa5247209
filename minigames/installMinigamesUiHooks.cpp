#include "minigames/installMinigamesUiHooks.h"

#include "minigames/CashCowManager.h"
#include "minigames/FishReward.h"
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

std::vector<std::pair<int, gameui::Window::PanelMaker>> minigamesWindowMakers() {
  return {
      window<FishReward>(),
      window<CashCowManager>(),
  };
}

void installMinigamesUiHooks() {
  for (auto& [type, maker] : minigamesWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
