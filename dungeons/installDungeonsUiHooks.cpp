#include "dungeons/installDungeonsUiHooks.h"

#include "dungeons/Arena.h"
#include "dungeons/TimeBox.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"

std::vector<gameui::Window::TypedPanelMaker> dungeonsWindowMakers() {
  return {
      gameui::Window::layerPanel<TimeBox>(),
      gameui::Window::layerPanel<Arena>(),
  };
}

void installDungeonsUiHooks() {
  gameui::gameHooks().isArenaOpen = [] { return Arena::arenaIsOpen(); };
  gameui::Window::setPanelMakers(dungeonsWindowMakers());
}
