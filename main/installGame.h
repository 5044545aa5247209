#pragma once
// Installs what every part of the game gives the UI toolkit below it: each
// folder's hooks and window makers, and the player-data hooks. Registering
// only: nothing is made or shown.

void installGameServices();
