// The driver half of FightAction: the starts of every battle kind. Battles
// are not computed yet, so every start lets the battle manager take its
// failure path and bring the map back.

#include "battle/FightAction.h"

#include "battle/FightManager.h"

namespace {

void fightNotComputed() {
  if (FightManager* manager = FightManager::isFighting()) manager->fightLoadFailed();
}

}  // namespace

FightAction* FightAction::existing() { return nullptr; }
void FightAction::startFight(int /*fightId*/) { fightNotComputed(); }
void FightAction::startFightAbyss(const platform::Dict& /*floor*/) { fightNotComputed(); }
void FightAction::startCustomizeFight(const platform::Dict& /*fight*/) { fightNotComputed(); }
void FightAction::startByPlayer(const platform::Dict& /*data*/) { fightNotComputed(); }
void FightAction::startFightWorldBoss(const platform::Dict& /*boss*/) { fightNotComputed(); }
void FightAction::startByTeam(const platform::Dict& /*data*/, int /*fightId*/) { fightNotComputed(); }
void FightAction::startByTeams(const platform::Dict& /*teams*/) { fightNotComputed(); }
void FightAction::cleanFight() {}
void FightAction::stopAll() {}
