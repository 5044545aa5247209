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

std::vector<std::pair<int, gameui::Window::PanelMaker>> heroesWindowMakers() {
  return {
      window<PlayerPanel>(),
      window<PhalanxPanel>(),
      window<Weapon>(),
      window<RecruitPanel>(),
      window<SacrificePanel>(),
      {GuanXing::kWindowType,
       []() -> Ref<VxNode> {
         Ref<GuanXing> panel = GuanXing::create();
         if (panel) panel->setWindowType(GuanXing::kWindowType);
         return panel;
       }},
  };
}

void installHeroesUiHooks() {
  gameui::Window::setPanelOpener(GuanXingRoom::kWindowType, [] { GuanXingRoom::create(); });
  for (auto& [type, maker] : heroesWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
