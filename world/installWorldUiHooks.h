#pragma once
// Fills the world's part of the UI toolkit's hooks (the game scene, the map
// layer, the player's walk, the tutorial) and registers the mounts window
// (type 24) with the window host.

void installWorldUiHooks();
