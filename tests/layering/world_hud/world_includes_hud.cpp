// Compiled as a file of the world's group, it must fail on this line: the HUD
// stands a floor above the world, which reaches it only through
// world/HudHooks.h.
#include "hud/GameUI.h"
