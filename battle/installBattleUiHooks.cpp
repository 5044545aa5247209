/*
 * Installs a hook that asks FightManager afresh at each call.
 */
#include "battle/installBattleUiHooks.h"

#include "battle/FightManager.h"
#include "ui/GameHooks.h"

void installBattleUiHooks() {
  gameui::gameHooks().isFighting = [] { return FightManager::isFighting() != nullptr; };
}
