#pragma once
// Fills the slots of gameworld::hudHooks() with the HUD's root, function bar
// and chat strip, through which the world reaches the HUD above it.
// main/installGame.cpp calls it at start.

void installHudHooks();
