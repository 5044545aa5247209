#include "guild/installGuildUiHooks.h"

#include "guild/UnionCat.h"
#include "guild/UnionEngrave.h"
#include "guild/UnionPanel.h"
#include "guild/UnionPracticeConfigTeam.h"
#include "ui/GameHooks.h"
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

void installGuildUiHooks() {
  gameui::gameHooks().isUnionPracticeSetupOpen = [] { return UnionPracticeConfigTeam::isOpen(); };
  registerWindow<UnionEngrave>();
  registerWindow<UnionCat>();
  gameui::Window::setPanelOpener(UnionPanel::kWindowType, [] { UnionPanel::start(); });
}
