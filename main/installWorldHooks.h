#pragma once
// Fills gameworld::worldHooks() with the features' managers that the game
// scene starts, checks and stops (battle, quests, social). Called by
// installGameServices.

void installWorldFeatureHooks();
