/*
 * Connects the application's hook table to the world with small functions that look up the scene,
 * map or role manager when a hook is called, not when it is installed, so they follow objects that
 * come and go later.
 */
#include "world/installWorldAppHooks.h"

#include "app/AppHooks.h"
#include "world/Game.h"
#include "world/GameEffects.h"
#include "world/Intro.h"
#include "world/MapManager.h"
#include "world/RoleManager.h"

void installWorldAppHooks() {
  gameapp::AppHooks& hooks = gameapp::appHooks();
  hooks.gameScene = []() -> VxScene* { return Game::shared(); };
  hooks.isInGame = [] { return Game::checkIsInGameing(); };
  // Does nothing when there is no scene to end.
  hooks.endAll = [] {
    if (Game* scene = Game::existing()) scene->endAll();
  };
  hooks.showAll = [] {
    if (Game* scene = Game::existing()) scene->showAll();
  };
  // Reads 0 while no map exists, so a caller needs no check of its own.
  hooks.mapType = [] {
    MapManager* map = MapManager::existing();
    return map ? map->mapType() : 0;
  };
  hooks.mapId = [] {
    MapManager* map = MapManager::existing();
    return map ? map->mapId() : 0;
  };
  hooks.removeOtherEffect = [] { GameEffects::removeOtherEffect(); };
  hooks.resetIntroStep = [] { Intro::resetCurrenStep(); };
  hooks.resignActive = [] { Game::resignActive(); };
  hooks.becomeActive = [] { Game::becomeActive(); };
  hooks.enterBackground = [] { Game::enterBackground(); };
  hooks.enterForeground = [] { Game::enterForeground(); };
  hooks.receiveMemoryWarning = [] { Game::receiveMemoryWarning(); };
  hooks.maxPlayerCount = [] {
    RoleManager* roles = RoleManager::shared();
    return roles ? static_cast<int>(roles->maxPlayerCount()) : 0;
  };
  // Without a role manager the count is dropped, not kept for later.
  hooks.setMaxPlayerCount = [](int count) {
    if (RoleManager* roles = RoleManager::shared()) roles->setMaxPlayerCount(count);
  };
}
