#include "heroes/GuanXingRoom.h"

#include "app/GameLoading.h"
#include "ui/Window.h"

void GuanXingRoom::create() {
  GameLoading::showMessage(
      "", [] { showViwer(); }, true);
}

void GuanXingRoom::showViwer() {
  if (gameui::Window* host = gameui::Window::shared()) {
    if (Ref<GuanXingRoom> panel = node()) {
      panel->setWindowType(kWindowType);
      host->addChild(panel, kZ, kWindowType);
    }
  }
  GameLoading::hide();
}
