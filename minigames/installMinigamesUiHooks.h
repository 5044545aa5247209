#pragma once
// Registers the mini-games' windows with the window host: types 23 and 38.

void installMinigamesUiHooks();
