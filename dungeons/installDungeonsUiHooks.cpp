#include "dungeons/installDungeonsUiHooks.h"

#include "dungeons/Arena.h"
#include "dungeons/TimeBox.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"

namespace {

// The maker of a window that is a plain layer.
template <class Panel>
void registerLayer() {
  gameui::Window::setPanelMaker(Panel::kWindowType, []() -> Ref<VxNode> { return Panel::node(); });
}

}  // namespace

void installDungeonsUiHooks() {
  gameui::gameHooks().isArenaOpen = [] { return Arena::arenaIsOpen(); };
  registerLayer<TimeBox>();
  registerLayer<Arena>();
}
