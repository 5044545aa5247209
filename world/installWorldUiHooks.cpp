#include "world/installWorldUiHooks.h"

#include "ui/GameHooks.h"
#include "ui/Window.h"
#include "world/Car.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/Intro.h"
#include "world/RoleManager.h"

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

std::vector<std::pair<int, gameui::Window::PanelMaker>> worldWindowMakers() {
  return {
      window<Car>(),
  };
}

void installWorldUiHooks() {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.gameScene = []() -> VxNode* { return Game::shared(); };
  hooks.isInGame = [] { return Game::checkIsInGameing(); };
  hooks.mapExists = [] { return GameLayer::isShowing(); };
  hooks.mapTouchEnabled = [] { return GameLayer::isShowing() && GameLayer::shared()->isTouchEnabled(); };
  hooks.setMapTouchEnabled = [](bool enabled) { GameLayer::shared()->setTouchEnabled(enabled); };
  hooks.stopPlayerMove = [] {
    if (RolePlayer* player = RoleManager::shared()->player()) player->stopMoveAndTask();
  };
  hooks.hideTutorialTips = [] { Intro::share()->hideCurrenTips(); };
  hooks.advanceTutorial = [](int step) { Intro::share()->removeCurrenTipsAndNextStep(step); };

  for (auto& [type, maker] : worldWindowMakers()) gameui::Window::setPanelMaker(type, std::move(maker));
}
