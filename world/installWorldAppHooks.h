#pragma once
// Fills the slots of gameapp::appHooks() that the world answers: the game
// scene, whether the player is in the world, the end of the stay in the
// world, the map's type and id, the tutorial's reset and the application's
// life cycle. main/installGame.cpp calls it at start.

void installWorldAppHooks();
