#include "guild/installGuildUiHooks.h"

#include "guild/UnionCat.h"
#include "guild/UnionEngrave.h"
#include "guild/UnionPanel.h"
#include "guild/UnionPracticeConfigTeam.h"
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

std::vector<std::pair<int, gameui::Window::PanelMaker>> guildWindowMakers() {
  return {
      window<UnionEngrave>(),
      window<UnionCat>(),
  };
}

void installGuildUiHooks() {
  gameui::gameHooks().isUnionPracticeSetupOpen = [] { return UnionPracticeConfigTeam::isOpen(); };
  gameui::Window::setPanelOpener(UnionPanel::kWindowType, [] { UnionPanel::start(); });
  for (auto& [type, maker] : guildWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
