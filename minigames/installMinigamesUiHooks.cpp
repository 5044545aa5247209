/*
 * Hands the window host the makers of two framed panels, in a list built anew on each call, and
 * then installs the fishing parts.
 */
#include "minigames/installMinigamesUiHooks.h"

#include "minigames/CashCowManager.h"
#include "minigames/FishReward.h"
#include "minigames/FishingManager.h"
#include "ui/Window.h"

std::vector<gameui::Window::TypedPanelMaker> minigamesWindowMakers() {
  return {
      gameui::Window::framedPanel<FishReward>(),
      gameui::Window::framedPanel<CashCowManager>(),
  };
}

void installMinigamesUiHooks() {
  gameui::Window::setPanelMakers(minigamesWindowMakers());
  installFishingParts();
}
