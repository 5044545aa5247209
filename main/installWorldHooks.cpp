#include "main/installWorldHooks.h"

#include "battle/FightManager.h"
#include "quest/TaskManager.h"
#include "social/ListenChatData.h"
#include "world/WorldHooks.h"

void installWorldFeatureHooks() {
  gameworld::WorldHooks& hooks = gameworld::worldHooks();
  hooks.isFighting = [] { return FightManager::isFighting(); };
  hooks.startTasks = [] { TaskManager::shared(); };
  hooks.stopTasks = [] { TaskManager::stopAll(); };
  // The history goes with the listener; a new one listens from now on.
  hooks.clearChatHistory = [] {
    ListenChatData::stopAll();
    ListenChatData::shared();
  };
}
