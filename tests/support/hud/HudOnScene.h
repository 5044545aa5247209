#pragma once
// The HUD put on a world test's scene above the map, and the game ready to
// change maps (no turn under way, no map asked for), with the window host made.

#include "engine/core/VxNode.h"
#include "hud/GameUI.h"
#include "ui/Window.h"
#include "world/Game.h"

namespace hudtest {

inline void putHudOnScene(VxNode& scene) {
  GameUI* hud = GameUI::shared();
  if (!hud->parent()) scene.addChild(Ref<VxNode>(hud), 10);
  Game* game = Game::shared();
  game->setIsCanBackToMap(true);
  game->setIsTurnning(false);
  Game::setMapId(0);
  gameui::Window::shared();
}

}  // namespace hudtest
