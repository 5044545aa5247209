/*
 * Keeps the single HUD root, made on first use and released by stopAll.
 */
#include "world/GameUI.h"

namespace {

Ref<GameUI>& sharedHud() {
  static Ref<GameUI> hud;
  return hud;
}

}  // namespace

GameUI* GameUI::shared() {
  Ref<GameUI>& hud = sharedHud();
  if (!hud) hud = makeNode<GameUI>();
  return hud.get();
}

GameUI* GameUI::existing() { return sharedHud().get(); }

void GameUI::stopAll() {
  // Moved out first, so existing() finds no HUD while this one is removed.
  Ref<GameUI> hud = std::move(sharedHud());
  if (hud) hud->removeFromParentAndCleanup(true);
}

void GameUI::displayUI() { showUI_ = true; }

void GameUI::removeUI() { removeAllChildrenWithCleanup(true); }
