/*
 * Calls the installers of the game's groups one after another, so that lower groups can reach
 * higher ones through stored callbacks instead of depending on them directly.
 */
#include "main/installGame.h"

#include "app/installAppUiHooks.h"
#include "battle/installBattleUiHooks.h"
#include "data/uiHooks.h"
#include "dungeons/installDungeonsUiHooks.h"
#include "events/installEventsUiHooks.h"
#include "guild/installGuildUiHooks.h"
#include "heroes/installHeroesUiHooks.h"
#include "hud/installHudHooks.h"
#include "items/ItemsHooks.h"
#include "items/installItemsUiHooks.h"
#include "main/installWorldHooks.h"
#include "minigames/MiningManager.h"
#include "minigames/installMinigamesUiHooks.h"
#include "quest/installQuestUiHooks.h"
#include "social/installSocialUiHooks.h"
#include "world/installWorldAppHooks.h"
#include "world/installWorldUiHooks.h"

void installGameServices() {
  installDataUiHooks();
  installAppUiHooks();
  installWorldUiHooks();
  installWorldAppHooks();
  installHudHooks();
  // Besides the world's hooks, this sets stopTask, showReporter and clearChatText in the app's
  // hooks.
  installWorldFeatureHooks();
  installBattleUiHooks();
  installQuestUiHooks();
  // Runs before enterMining is assigned below, so that assignment wins over anything this call may
  // store in the same hook.
  installItemsUiHooks();
  installHeroesUiHooks();
  installSocialUiHooks();
  installGuildUiHooks();
  installDungeonsUiHooks();
  installMinigamesUiHooks();
  // The anvil's get-ore button enters the mining game, which stands above the items.
  gameitems::itemsHooks().enterMining = [] { MiningManager::enterMining(); };
  installEventsUiHooks();
}
