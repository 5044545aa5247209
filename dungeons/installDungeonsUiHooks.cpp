#include "dungeons/installDungeonsUiHooks.h"

#include "dungeons/Arena.h"
#include "dungeons/TimeBox.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"

namespace {

// A window that is a plain layer made with `node`.
template <class Panel>
std::pair<int, gameui::Window::PanelMaker> layer() {
  return {Panel::kWindowType, []() -> Ref<VxNode> { return Panel::node(); }};
}

}  // namespace

std::vector<std::pair<int, gameui::Window::PanelMaker>> dungeonsWindowMakers() {
  return {
      layer<TimeBox>(),
      layer<Arena>(),
  };
}

void installDungeonsUiHooks() {
  gameui::gameHooks().isArenaOpen = [] { return Arena::arenaIsOpen(); };
  for (auto& [type, maker] : dungeonsWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
