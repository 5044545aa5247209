#include "events/installEventsUiHooks.h"

#include "events/ActivityEDLogin.h"
#include "events/ActivityEDcheck.h"
#include "events/ActivityPanel.h"
#include "events/AlertActivity.h"
#include "events/Businessman.h"
#include "events/DailyPanel.h"
#include "events/ExchangePanel.h"
#include "events/GameActivity.h"
#include "events/SuccessLog.h"
#include "events/SuccessView.h"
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
  gameworld::WorldHooks& world = gameworld::worldHooks();
  world.checkStartActivity = [] { GameActivity::shared()->checkStartActivity(); };
  world.stopActivity = [] { GameActivity::stopAll(); };
  world.checkMaxHasLuckTime = [] { GameActivity::shared()->checkLevelLuck(); };
  GameActivity::setLuckCheck(&ActivityEDLogin::checkMaxhasLuckTime);
  ActivityPanel::contents().luckDraw = [] { return Ref<VxNode>(ActivityEDLogin::node()); };
  ActivityPanel::contents().signIn = [] { return Ref<VxNode>(ActivityEDcheck::node()); };
  ActivityPanel::contents().achievements = [](CGSize size) {
    return Ref<VxNode>(SuccessView::viewWithDimension(size.width, size.height));
  };
  ActivityPanel::contents().setAchievementType = [](VxNode& view, int listType) {
    if (auto* list = dynamic_cast<SuccessView*>(&view)) list->setType(listType);
  };
}
