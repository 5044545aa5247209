#include "world/installWorldUiHooks.h"

#include "data/GameDB.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"
#include "world/AnimationViewer.h"
#include "world/Car.h"
#include "world/Game.h"
#include "world/GameLayer.h"
#include "world/HudHooks.h"
#include "world/Intro.h"
#include "world/RoleManager.h"

std::vector<gameui::Window::TypedPanelMaker> worldWindowMakers() {
  return {
      gameui::Window::framedPanel<Car>(),
  };
}

void installWorldUiHooks() {
  gameui::GameHooks& hooks = gameui::gameHooks();
  hooks.gameScene = []() -> VxNode* { return Game::shared(); };
  hooks.isInGame = [] { return Game::checkIsInGameing(); };
  hooks.mapExists = [] { return GameLayer::isShowing(); };
  hooks.mapTouchEnabled = [] { return GameLayer::isShowing() && GameLayer::shared()->isTouchEnabled(); };
  hooks.setMapTouchEnabled = [](bool enabled) {
    if (GameLayer::isShowing()) GameLayer::shared()->setTouchEnabled(enabled);
  };
  hooks.stopPlayerMove = [] {
    if (RolePlayer* player = RoleManager::shared()->player()) player->stopMoveAndTask();
  };
  hooks.hideTutorialTips = [] { Intro::share()->hideCurrenTips(); };
  hooks.advanceTutorial = [](int step) { Intro::share()->removeCurrenTipsAndNextStep(step); };
  hooks.mapContent = []() -> VxNode* { return GameLayer::isShowing() ? GameLayer::shared()->content() : nullptr; };
  // Under a full-screen screen the HUD (its chat field with it) and the map
  // are out of sight; they come back when the last such screen goes.
  hooks.coverScreen = [](bool covered) {
    gameworld::callHook(gameworld::hudHooks().setCovered, covered);
    if (GameLayer::isShowing()) GameLayer::shared()->setVisible(!covered);
  };
  hooks.shadeHud = [] { gameworld::callHook(gameworld::hudHooks().shadeParts); };
  hooks.playerRoleId = [] {
    RolePlayer* player = RoleManager::shared()->player();
    return player ? player->role_id() : 0;
  };
  hooks.makeAnimationViewer = []() -> Ref<gameui::AnimationPlayer> { return AnimationViewer::node(); };
  // The viewers' static rows (a mount's rider height, offset and turning).
  hooks.staticRow = [](const std::string& table, int id) {
    const Ref<GameDB> db = GameDB::shared();
    return db ? platform::dictValue(db->getInfo(table, id)) : platform::Dict();
  };

  gameui::Window::setPanelMakers(worldWindowMakers());
  // A "carDo" reply that comes after the mounts window closed still moves
  // the map sprite onto (or off) the mount.
  Car::installOrphanedReplyHook();
}
