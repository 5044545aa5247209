#include "battle/FightManager.h"

namespace {

bool fighting = false;

}  // namespace

bool FightManager::isFighting() { return fighting; }
void FightManager::setFighting(bool value) { fighting = value; }

FightManager* FightManager::shared() {
  static FightManager manager;
  return &manager;
}

void FightManager::seleFightResult(const platform::Dict& /*record*/, bool /*isUserWin*/) {}
void FightManager::playFightResult() {}
