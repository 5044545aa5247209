#include "events/installEventsUiHooks.h"

#include "events/ActivityPanel.h"
#include "events/AlertActivity.h"
#include "events/Businessman.h"
#include "events/DailyItem.h"
#include "events/DailyPanel.h"
#include "events/ExchangePanel.h"
#include "events/ExchangeParts.h"
#include "events/SuccessLog.h"
#include "minigames/CashCowManager.h"
#include "minigames/FishingManager.h"
#include "ui/Window.h"
#include "world/WorldHooks.h"

std::vector<gameui::Window::TypedPanelMaker> eventsWindowMakers() {
  return {
      gameui::Window::framedPanel<DailyPanel>(),    gameui::Window::framedPanel<Businessman>(),
      gameui::Window::framedPanel<ExchangePanel>(), gameui::Window::framedPanel<ActivityPanel>(),
      gameui::Window::framedPanel<AlertActivity>(), gameui::Window::layerPanel<SuccessLog>(),
  };
}

void installEventsUiHooks() {
  gameui::Window::setPanelMakers(eventsWindowMakers());
  ExchangePanel::setParts(vipTopUpParts());
  // The daily rows' ways into the mini-games.
  DailyItem::Entries& entries = DailyItem::entries();
  entries.enterFishing = [] { FishingManager::enterFishing(); };
  entries.showFoodHall = [] {
    if (const auto& show = gameworld::worldHooks().showFoodHall) show();
  };
  entries.isCashCowOpen = [] { return CashCowManager::checkOpenSystem(); };
}
