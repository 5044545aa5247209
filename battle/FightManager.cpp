#include "battle/FightManager.h"

namespace {

bool fighting = false;

}  // namespace

bool FightManager::isFighting() { return fighting; }
void FightManager::setFighting(bool value) { fighting = value; }
