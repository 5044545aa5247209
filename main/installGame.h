#pragma once
// Installs what every part of the game gives the groups below it: each
// folder's hooks and window makers for the UI toolkit, the player-data hooks,
// the world's hooks for start-up and the HUD's for the world. Registering
// only: nothing is made or shown.

void installGameServices();
