#include "heroes/installHeroesUiHooks.h"

#include "heroes/GuanXing.h"
#include "heroes/GuanXingRoom.h"
#include "heroes/PhalanxPanel.h"
#include "heroes/PlayerPanel.h"
#include "heroes/RecruitPanel.h"
#include "heroes/SacrificePanel.h"
#include "heroes/Weapon.h"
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

void installHeroesUiHooks() {
  registerWindow<PlayerPanel>();
  registerWindow<PhalanxPanel>();
  registerWindow<Weapon>();
  registerWindow<RecruitPanel>();
  registerWindow<SacrificePanel>();
  gameui::Window::setPanelMaker(GuanXing::kWindowType, []() -> Ref<VxNode> {
    Ref<GuanXing> panel = GuanXing::create();
    if (panel) panel->setWindowType(GuanXing::kWindowType);
    return panel;
  });
  gameui::Window::setPanelOpener(GuanXingRoom::kWindowType, [] { GuanXingRoom::create(); });
}
