#include "minigames/installMinigamesUiHooks.h"

#include "minigames/CashCowManager.h"
#include "minigames/FishAction.h"
#include "minigames/FishBait.h"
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
  // The bait panel of a fishing turn, on the fishing layer; not while the
  // bite game is on screen.
  fishingParts().showBait = [](FishingManager* manager) {
    if (!manager || FishAction::checkFishing()) return;
    FishBait::show(manager, manager, VX_SEL(FishingManager::beginFishing));
  };
}
