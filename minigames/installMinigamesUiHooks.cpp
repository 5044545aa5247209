#include "minigames/installMinigamesUiHooks.h"

#include "minigames/CashCowManager.h"
#include "minigames/FishReward.h"
#include "ui/Window.h"

namespace {

// The maker of a window that is made with `node` and takes its type.
template <class Panel>
void registerWindow() {
  gameui::Window::setPanelMaker(Panel::kWindowType, []() -> Ref<VxNode> {
    Ref<Panel> panel = Panel::node();
    if (panel) panel->setWindowType(Panel::kWindowType);
    return panel;
  });
}

}  // namespace

void installMinigamesUiHooks() {
  registerWindow<FishReward>();
  registerWindow<CashCowManager>();
}
