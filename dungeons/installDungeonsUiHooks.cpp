#include "dungeons/installDungeonsUiHooks.h"

#include "dungeons/Arena.h"
#include "dungeons/TimeBox.h"
#include "dungeons/UnionBossManager.h"
#include "dungeons/WorldBossManager.h"
#include "dungeons/WorldBossTips.h"
#include "ui/GameHooks.h"
#include "ui/Window.h"
#include "world/WorldHooks.h"

std::vector<gameui::Window::TypedPanelMaker> dungeonsWindowMakers() {
  return {
      gameui::Window::layerPanel<TimeBox>(),
      gameui::Window::layerPanel<Arena>(),
  };
}

void installDungeonsUiHooks() {
  gameui::gameHooks().isArenaOpen = [] { return Arena::arenaIsOpen(); };
  gameui::Window::setPanelMakers(dungeonsWindowMakers());

  // The guild boss: started and stopped with the game, checked after every
  // map load; its boss map keeps the function bar from taps at the boss.
  gameworld::WorldHooks& world = gameworld::worldHooks();
  world.startUnionBoss = [] { UnionBossManager::startAll(); };
  world.stopUnionBoss = [] { UnionBossManager::stopAll(); };
  world.checkUnionBossStatus = [] { UnionBossManager::checkStatus(); };
  world.checkAllyBossTouch = [] { return UnionBossManager::checkAllyBossTouch(); };
  // The world boss's start banner, after every map load; the world boss's
  // start pushes and ticks offer, update and remove it.
  world.updateWorldBossTips = [] { WorldBossTips::updateStatus(); };
  world.worldBossTipsBox = [] { return WorldBossTips::restingBox(); };
  WorldBossManager::bannerLink().resetThisTimeClose = [] { WorldBossTips::resetThisTimeClose(); };
  WorldBossManager::bannerLink().show = [](bool isStart) { WorldBossTips::show(isStart); };
}
